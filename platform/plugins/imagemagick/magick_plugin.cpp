// The image plugin file: Magick++ started within its resource limits, the shared steps of reading,
// decoding and encoding, and the image-file operations.

#include "magick_plugin.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "magick_formats.h"
#include "os/files.h"

namespace magick_plugin {

namespace {

// ImageMagick cannot be started again once it was shut down, and keeps its state in its libraries'
// globals: they, and this file that holds them, stay loaded (and started) for the rest of the
// process, whatever unloads the plugin.
void keep_library_of(const void* symbol) {
    // Finds the library that holds the symbol's address and opens it again. RTLD_NOLOAD loads
    // nothing new, it only lets RTLD_NODELETE be added to the library already in the process; the
    // handle is not needed afterwards.
    Dl_info info{};
    if (dladdr(symbol, &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

MagickPlugin::~MagickPlugin() { terminate(); }

// Does its work once; later calls return true at once. The libraries are pinned before Magick++
// starts, so no started state can sit in a library that may still unload. The flag is set after
// the last limit, so an exception on the way leaves it false and the next call tries again.
bool MagickPlugin::init() {
    Lock lock(mutex_);
    if (magick_started_) return true;
    try {
        keep_library_of(reinterpret_cast<const void*>(&keep_library_of));
        keep_library_of(reinterpret_cast<const void*>(&MagickCore::GetMagickVersion));
        keep_library_of(reinterpret_cast<const void*>(&Magick::InitializeMagick));
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(tdc::kImageMaxSide);
        Magick::ResourceLimits::height(tdc::kImageMaxSide);
        Magick::ResourceLimits::area(tdc::kImageMaxArea);
        Magick::ResourceLimits::memory(tdc::kImageMaxMemory);
        Magick::ResourceLimits::map(tdc::kImageMaxMap);
        // With no disk allowed, an image that fits neither the memory nor the map limit fails
        // instead of spilling its pixels into a file.
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::thread(1);
    } catch (const std::exception& e) {
        return refuse("init", "Magick++ does not start: %s", e.what());
    }
    magick_started_ = true;
    return true;
}

// Drops the kept images and nothing else. magick_started_ stays true, so an init after this
// returns at once and does not start ImageMagick a second time.
void MagickPlugin::terminate() {
    Lock lock(mutex_);
    kept_.clear();
}

// An empty file is refused here with its own reason, before decode could only call it an unknown
// format.
bool read_bytes(MagickPlugin& p, const char* op, const char* file, std::string* bytes) {
    if (!file || !*file) return p.fail(op, "no file name");
    os::FileReadFailure failure;
    if (!os::read_file(file, bytes, &failure))
        return p.fail(op, (std::string("cannot read ") + file + ": " + failure.reason).c_str());
    if (bytes->empty()) return p.fail(op, (std::string(file) + " is empty").c_str());
    return true;
}

// Picks the format from the bytes, decodes into a local image and hands that over at the end, so
// on failure the caller's image is unchanged. A PNG named "a.jpg" is read as PNG; the name matters
// for TGA alone.
bool decode(MagickPlugin& p, const char* op, const unsigned char* bytes, size_t size, const char* name,
            Magick::Image* image, bool header_only) {
    const Format format = format_of_bytes(bytes, size, name);
    if (format == Format::none)
        return p.fail(op,
                      "the bytes are of no format the plugin reads (PNG, JPEG, GIF, BMP, TIFF, "
                      "WebP, TGA)");
    try {
        Magick::Blob blob(bytes, size);
        Magick::Image decoded;
        // The format is not none here, so coder_name gives a real string and not null.
        decoded.magick(coder_name(format));
        // Warnings (a file cut short) are failures of the read.
        if (header_only)
            decoded.ping(blob);
        else
            decoded.read(blob);
        // Later steps count on at least one pixel, so an image without columns or rows is a
        // failure too.
        if (!decoded.isValid() || decoded.columns() == 0 || decoded.rows() == 0)
            return p.fail(op, "the image decodes to nothing");
        // Quiet is set only after the read: during the read a warning must still throw, while
        // warnings of later operations on this image no longer do.
        decoded.quiet(true);
        *image = decoded;
    } catch (const std::exception& e) {
        return p.fail(op, e.what());
    }
    return true;
}

// The image is encoded completely in memory before the file layer is called, so a failed encoding
// never touches an output file that already exists.
bool encode_to_file(MagickPlugin& p, const char* op, Magick::Image& image, const char* out) {
    if (!out || !*out) return p.fail(op, "no output file name");
    const Format format = format_of_name(out);
    if (format == Format::none)
        return p.fail(op, (std::string(out) + ": no output format of that extension (.png, .jpg, "
                                              ".gif, .bmp, .tif, .tga, .webp)")
                              .c_str());
    Magick::Blob blob;
    try {
        image.write(&blob, coder_name(format));
    } catch (const std::exception& e) {
        return p.fail(op, e.what());
    }
    std::string error;
    if (!os::write_file_replacing(out, blob.data(), blob.length(), &error))
        return p.fail(op, (std::string("cannot write ") + out + ": " + error).c_str());
    return true;
}

// Four bytes a pixel, row after row: a 3x2 image fills 24 bytes. The buffer is moved into the
// texture, not copied. Magick++ may throw from the write and nothing is caught here, so the call
// belongs inside the caller's try block.
void write_back(Magick::Image& image, tdc::TextureData* data) {
    const size_t width = image.columns(), height = image.rows();
    std::vector<tdc::u8> pixels(width * height * 4);
    image.write(0, 0, width, height, "RGBA", Magick::CharPixel, pixels.data());
    data->get_texture()->set_rgba8_image(static_cast<tdc::u32>(width), static_cast<tdc::u32>(height),
                                         std::move(pixels));
}

// Looks a name up in one of ImageMagick's option tables. A null name succeeds and leaves *value as
// it was, so callers must test *given before using the value. MagickFalse asks for a single name
// rather than a comma-separated list, and an unknown name comes back negative.
bool option_value(MagickPlugin& p, const char* op, MagickCore::CommandOption table, const char* what,
                  const char* name, bool* given, ssize_t* value) {
    *given = name != nullptr;
    if (!name) return true;
    *value = MagickCore::ParseCommandOption(table, MagickCore::MagickFalse, name);
    if (*value < 0) return p.fail(op, (std::string("no ") + what + " \"" + name + "\"").c_str());
    return true;
}

bool rectangle_inside(MagickPlugin& p, const char* op, const Magick::Image& image, long long x, long long y,
                      unsigned long long width, unsigned long long height) {
    const unsigned long long columns = image.columns(), rows = image.rows();
    // The order of the tests matters. x and y are known not to be negative before the casts, and
    // to be below the image's size before the subtractions, which therefore cannot wrap. Comparing
    // with what remains also avoids an overflow of x + width. In an image 10 wide, x = 8 leaves 2:
    // a width of 2 passes, 3 does not.
    const bool inside =
        x >= 0 && y >= 0 && width >= 1 && height >= 1 && static_cast<unsigned long long>(x) < columns &&
        static_cast<unsigned long long>(y) < rows && width <= columns - static_cast<unsigned long long>(x) &&
        height <= rows - static_cast<unsigned long long>(y);
    if (inside) return true;
    char text[160];
    std::snprintf(text, sizeof text, "the rectangle %lldx%lld %llux%llu is not inside the %llux%llu image", x,
                  y, width, height, columns, rows);
    return p.fail(op, text);
}

// A chop removes all the columns and all the rows the rectangle spans and closes the gap: 20x10
// chopped from 100x50 leaves 80x40. A rectangle of 100x10 would leave no columns, so each side
// must be strictly smaller than the image's.
bool chop_allowed(MagickPlugin& p, const char* op, const Magick::Image& image, long long x, long long y,
                  unsigned long long width, unsigned long long height) {
    if (!rectangle_inside(p, op, image, x, y, width, height)) return false;
    // Chopping a whole side away leaves no image.
    if (width < image.columns() && height < image.rows()) return true;
    return p.fail(op, "the rectangle takes a whole side of the image");
}

// The upper bound is the same side limit that init gives ImageMagick, so an oversized request is
// refused here with a clear reason before any resizing starts.
bool size_allowed(MagickPlugin& p, const char* op, unsigned long long width, unsigned long long height) {
    if (width >= 1 && height >= 1 && width <= tdc::kImageMaxSide && height <= tdc::kImageMaxSide) return true;
    char text[128];
    std::snprintf(text, sizeof text, "a size of %llux%llu (1 to %llu a side)", width, height,
                  static_cast<unsigned long long>(tdc::kImageMaxSide));
    return p.fail(op, text);
}

bool radius_allowed(MagickPlugin& p, const char* op, double radius, double sigma) {
    // Written as what fits, not as what is out of range: NaN fails every comparison and so is
    // refused, as are the infinities.
    const bool fits = radius >= 0.0 && radius <= kMaxRadius && sigma >= 0.0 && sigma <= kMaxRadius;
    if (fits) return true;
    char text[128];
    std::snprintf(text, sizeof text, "a radius of %g and a sigma of %g (0 to %g each)", radius, sigma,
                  kMaxRadius);
    return p.fail(op, text);
}

// The path of every operation from file to file: read, decode, change, encode, all under one lock.
// The change works on the decoded image and returns false once it has refused; then, as after an
// exception, nothing is written. The mutex is recursive, so a change may call back into members
// that lock.
template <class Change>
bool MagickPlugin::file_op(const char* op, const char* in, const char* out, Change&& change) {
    Lock lock(mutex_);
    std::string bytes;
    if (!read_bytes(*this, op, in, &bytes)) return false;
    // Checked before the decoding, so a missing output name does not cost a full decode.
    if (!out || !*out) return refuse(op, "no output file name");
    Magick::Image image;
    if (!decode(*this, op, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), in, &image,
                false))
        return false;
    try {
        if (!change(image)) return false;
    } catch (const std::exception& e) {
        return refuse(op, "%s", e.what());
    }
    return encode_to_file(*this, op, image, out);
}

// Decodes the header only, so the size comes without the pixels being read. The out-values are
// written only after success.
bool MagickPlugin::file_ping(const char* file, unsigned long long* width, unsigned long long* height,
                             char* text) {
    Lock lock(mutex_);
    if (!width || !height) return refuse("file_ping", "no out-pointer for the width or the height");
    std::string bytes;
    if (!read_bytes(*this, "file_ping", file, &bytes)) return false;
    Magick::Image image;
    if (!decode(*this, "file_ping", reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file,
                &image, true))
        return false;
    *width = image.columns();
    *height = image.rows();
    // The caller's buffer holds 64 bytes.
    if (text) std::snprintf(text, 64, "%s %llux%llu", image.magick().c_str(), *width, *height);
    return true;
}

// Collects the EXIF properties, then answers in one of two ways: kExifAllProperties gives the
// count and, if asked, traces them all; another index gives that one name and value. The two
// unnamed buffers are not written.
bool MagickPlugin::file_exif_info(const char* file, unsigned long long* count, unsigned long long index,
                                  char* name, char* value, char*, char*, bool log) {
    Lock lock(mutex_);
    std::string bytes;
    if (!read_bytes(*this, "file_exif_info", file, &bytes)) return false;
    Magick::Image image;
    if (!decode(*this, "file_exif_info", reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                file, &image, false))
        return false;
    std::vector<std::pair<std::string, std::string>> properties;
    try {
        // Asking for "exif:*" makes ImageMagick parse the EXIF profile into properties.
        (void)image.attribute("exif:*");
        MagickCore::Image* core = image.image();
        // The iterator belongs to the image, so it is reset to begin at the first property. Each
        // text is copied into the vector, and the answers below need nothing from the image.
        MagickCore::ResetImagePropertyIterator(core);
        while (const char* key = MagickCore::GetNextImageProperty(core)) {
            // Other properties of the image are listed too; only those with the EXIF prefix count,
            // and their names keep it.
            if (std::strncmp(key, "exif:", 5) != 0) continue;
            const char* text = MagickCore::GetImageProperty(core, key);
            properties.emplace_back(key, text ? text : "");
        }
    } catch (const std::exception& e) {
        return refuse("file_exif_info", "%s", e.what());
    }
    if (index == tdc::kExifAllProperties) {
        if (count) *count = properties.size();
        if (log)
            for (const auto& [key, text] : properties) tracef("%s=%s", key.c_str(), text.c_str());
        return true;
    }
    // Indexes start at 0: with 3 properties, 2 is the last and 3 is refused. *count is not set on
    // this path.
    if (index >= properties.size())
        return refuse("file_exif_info", "no property %llu (%s has %zu)", index, file, properties.size());
    // The callers' buffers hold 128 and 256 bytes.
    if (name) std::snprintf(name, 128, "%s", properties[index].first.c_str());
    // A longer value is cut to 255 characters and still ends in a zero byte.
    if (value) std::snprintf(value, 256, "%s", properties[index].second.c_str());
    return true;
}

// The conversion itself happens in file_op, which encodes by the output's extension; the change
// only strips profiles and comments when asked. Equal extensions still mean a decode and a new
// encoding, not a copy of the file.
bool MagickPlugin::file_convert(const char* in, const char* out, bool strip) {
    return file_op("file_convert", in, out, [&](Magick::Image& image) {
        if (strip) image.strip();
        return true;
    });
}

bool MagickPlugin::file_resize(const char* in, const char* out, unsigned long long width,
                               unsigned long long height, const char* filter) {
    return file_op("file_resize", in, out, [&](Magick::Image& image) {
        return resize(*this, "file_resize", image, width, height, filter);
    });
}

bool MagickPlugin::file_chop(const char* in, const char* out, long long x, long long y,
                             unsigned long long width, unsigned long long height) {
    return file_op("file_chop", in, out, [&](Magick::Image& image) {
        if (!chop_allowed(*this, "file_chop", image, x, y, width, height)) return false;
        // Geometry takes the size first and the offset second, the reverse of this method's
        // parameters.
        image.chop(Magick::Geometry(width, height, x, y));
        return true;
    });
}

bool MagickPlugin::file_crop(const char* in, const char* out, long long x, long long y,
                             unsigned long long width, unsigned long long height) {
    return file_op("file_crop", in, out, [&](Magick::Image& image) {
        if (!rectangle_inside(*this, "file_crop", image, x, y, width, height)) return false;
        image.crop(Magick::Geometry(width, height, x, y));
        // A crop keeps the old canvas size and offset in the image's page, and formats such as GIF
        // would write them out. The reset makes the cropped rectangle the whole image.
        image.page(Magick::Geometry());
        return true;
    });
}

// Size and filter name are both checked before the image is touched. Without a filter name the
// image's own setting stays.
bool resize(MagickPlugin& p, const char* op, Magick::Image& image, unsigned long long width,
            unsigned long long height, const char* filter) {
    bool given = false;
    ssize_t type = 0;
    if (!size_allowed(p, op, width, height) ||
        !option_value(p, op, MagickCore::MagickFilterOptions, "filter", filter, &given, &type))
        return false;
    if (given) image.filterType(static_cast<Magick::FilterTypes>(type));
    // Without the aspect flag a 200x100 image asked to be 50x50 would become 50x25; with it the
    // result is 50x50.
    Magick::Geometry size(width, height);
    size.aspect(true);  // the size asked for, not one of the image's proportions
    image.resize(size);
    return true;
}

// All numbers and names are checked first, so a refusal leaves the image and its settings alone.
// The setters only store what quantize() at the end then uses.
bool quantize(MagickPlugin& p, const char* op, Magick::Image& image, unsigned long long colors,
              const char* colorspace, unsigned long long tree_depth, const char* dither) {
    bool space_given = false, dither_given = false;
    ssize_t space = 0, method = 0;
    if (colors < 1 || colors > 65536) {
        char text[96];
        std::snprintf(text, sizeof text, "%llu colours (1 to 65536)", colors);
        return p.fail(op, text);
    }
    // 0 passes: ImageMagick then chooses the depth from the number of colours.
    if (tree_depth > 8) return p.fail(op, "a tree depth past 8");
    if (!option_value(p, op, MagickCore::MagickColorspaceOptions, "colour space", colorspace, &space_given,
                      &space) ||
        !option_value(p, op, MagickCore::MagickDitherOptions, "dither method", dither, &dither_given,
                      &method))
        return false;
    image.quantizeColors(colors);
    if (space_given) image.quantizeColorSpace(static_cast<Magick::ColorspaceType>(space));
    image.quantizeTreeDepth(tree_depth);
    // Dithering is a switch and a method, and both must be set: "None" turns the switch off,
    // another name turns it on. Without a name the image's own settings stay.
    if (dither_given) {
        image.quantizeDither(method != MagickCore::NoDitherMethod);
        image.quantizeDitherMethod(static_cast<Magick::DitherMethod>(method));
    }
    image.quantize();
    return true;
}

bool posterize(MagickPlugin& p, const char* op, Magick::Image& image, unsigned long long levels,
               const char* dither) {
    bool given = false;
    ssize_t method = 0;
    if (levels < 2 || levels > 65536) return p.fail(op, "posterize levels are 2 to 65536");
    if (!option_value(p, op, MagickCore::MagickDitherOptions, "dither method", dither, &given, &method))
        return false;
    // Only on or off is passed on, so a named method other than "None" just turns dithering on.
    // Unlike in quantize, no name means off.
    image.posterize(levels, given && method != MagickCore::NoDitherMethod);
    return true;
}

bool MagickPlugin::file_quantize(const char* in, const char* out, unsigned long long colors,
                                 const char* colorspace, unsigned long long tree_depth, const char* dither) {
    return file_op("file_quantize", in, out, [&](Magick::Image& image) {
        return quantize(*this, "file_quantize", image, colors, colorspace, tree_depth, dither);
    });
}

bool MagickPlugin::file_negate(const char* in, const char* out, bool grey_only) {
    return file_op("file_negate", in, out, [&](Magick::Image& image) {
        // With grey_only set, only pixels whose red, green and blue are equal are inverted.
        image.negate(grey_only);
        return true;
    });
}

bool MagickPlugin::file_posterize(const char* in, const char* out, unsigned long long levels,
                                  const char* dither) {
    return file_op("file_posterize", in, out, [&](Magick::Image& image) {
        return posterize(*this, "file_posterize", image, levels, dither);
    });
}

bool MagickPlugin::file_blur(const char* in, const char* out, double radius, double sigma) {
    return file_op("file_blur", in, out, [&](Magick::Image& image) {
        // The check runs inside the change, so bad numbers are reported only after the input has
        // been read and decoded. A radius of 0 is allowed and lets ImageMagick derive one from
        // sigma.
        if (!radius_allowed(*this, "file_blur", radius, sigma)) return false;
        image.blur(radius, sigma);
        return true;
    });
}

}  // namespace magick_plugin

// Only creates the object; Magick++ is started by init, not here.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new magick_plugin::MagickPlugin; }
