/*
 * Builds image files in memory for tests and reads results back as RGBA8 pixels. Plain pictures go
 * from two_colours through stb_image_write into a byte string, which write_bytes can put on disk.
 * The EXIF block and the bare PNG are assembled byte by byte instead, so their lengths, offsets
 * and checksums have to agree with each other. Decoding goes through the engine's texture loader.
 * No state is kept between calls.
 */
#include "magick_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace magick_test {

namespace {

// Callback for stb_image_write, which may deliver a file in several pieces; context is the
// std::string that collects them in order.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when a 1 is shifted out. For the bytes IEND the final result
        // is 0xAE426082.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void put_le16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put_le32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

}  // namespace

Rgba two_colours(std::uint32_t width, std::uint32_t height, const std::uint8_t a[3],
                 const std::uint8_t b[3]) {
    // Widening width first keeps the byte count from wrapping in 32 bits.
    Rgba image{width, height, std::vector<std::uint8_t>(size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(y * width + x) * 4];
            // The division rounds down, so an odd width gives b the extra column: at width 5, a
            // fills columns 0 and 1 and b fills 2 to 4.
            const std::uint8_t* c = x < width / 2 ? a : b;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return image;
}

std::string png_bytes(const Rgba& image) {
    std::string out;
    stbi_write_png_to_func(append, &out, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                           image.pixels.data(), static_cast<int>(image.width * 4));
    return out;
}

// JPEG is lossy and has no alpha, so decoded colours are only close to the originals.
std::string jpeg_bytes(const Rgba& image) {
    std::string out;
    stbi_write_jpg_to_func(append, &out, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                           image.pixels.data(), 90);
    return out;
}

// The input must start with the two-byte SOI marker; fewer than two bytes make substr throw.
std::string with_exif(const std::string& jpeg, const char* make, const char* model) {
    // TIFF structure, little-endian: header, IFD0 of two ASCII entries, no next IFD, the texts.
    std::string tiff = "II*";
    // Appended separately because a string built from a plain literal ends at the first NUL.
    tiff += '\0';
    put_le32(tiff, 8);
    // The count of an ASCII value includes its terminating NUL, which the append calls below copy
    // too.
    const std::uint32_t make_size = static_cast<std::uint32_t>(std::strlen(make) + 1);
    const std::uint32_t model_size = static_cast<std::uint32_t>(std::strlen(model) + 1);
    // Offsets count from the start of the TIFF header, not of the segment: 8 + 2 + 24 + 4 = 38.
    // With the make "Acme" (5 bytes) the model text starts at 43.
    const std::uint32_t values = 8 + 2 + 2 * 12 + 4;
    put_le16(tiff, 2);
    put_le16(tiff, 0x010F);  // Make
    put_le16(tiff, 2);
    put_le32(tiff, make_size);
    put_le32(tiff, values);
    put_le16(tiff, 0x0110);  // Model
    put_le16(tiff, 2);
    put_le32(tiff, model_size);
    put_le32(tiff, values + make_size);
    put_le32(tiff, 0);
    tiff.append(make, make_size);
    tiff.append(model, model_size);
    std::string segment = std::string("Exif\0\0", 6) + tiff;
    std::string app1 = "\xFF\xE1";
    // The length counts its own two bytes but not the marker, and is big-endian unlike the TIFF
    // data. "Acme" and "Model" give 6 + 38 + 5 + 6 + 2 = 57, written 00 39. It has to fit in 16
    // bits.
    const std::uint32_t length = static_cast<std::uint32_t>(segment.size() + 2);
    app1 += static_cast<char>(length >> 8);
    app1 += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + app1 + segment + jpeg.substr(2);
}

std::string png_header_only(std::uint32_t width, std::uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr = "IHDR";
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    ihdr += '\x08';  // depth
    ihdr += '\x06';  // RGBA
    ihdr += std::string(3, '\0');
    // A chunk's length covers its data alone, 4 + 4 + 1 + 1 + 3 = 13, while its CRC covers type
    // and data. That is why the type is kept at the front of ihdr.
    put_be32(out, 13);
    out += ihdr;
    put_be32(out, crc32(ihdr));
    std::string iend = "IEND";
    put_be32(out, 0);
    out += iend;
    put_be32(out, crc32(iend));
    return out;
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Rgba load(const std::string& path) {
    tdc::Texture texture;
    Rgba image;
    // A failed load returns a 0 by 0 image without pixels, so check the size before calling at().
    if (!texture.load_from_file(path.c_str())) return image;
    image.width = texture.get_width();
    image.height = texture.get_height();
    const tdc::u8* p = texture.get_pixels();
    // Copies the pixels out, since the texture is destroyed on return.
    image.pixels.assign(p, p + texture.get_data_size());
    return image;
}

}  // namespace magick_test
