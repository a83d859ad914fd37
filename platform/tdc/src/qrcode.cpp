// QR codes over libqrencode and libzbar.

#include "tdc/qrcode.h"

#include <qrencode.h>
#include <zbar.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc::qrcode {

namespace {

// zbar.h declares its C interface inside namespace zbar when compiled as C++.
using namespace ::zbar;

bool fail(const char* operation, const char* why) {
    LogMgr::get().tracef_error("tdc::qrcode::%s: %s", operation, why);
    return false;
}

// These deleters let unique_ptr release the libraries' C objects on every return path.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
struct ScannerFree {
    void operator()(zbar_image_scanner_t* s) const { zbar_image_scanner_destroy(s); }
};
struct ImageFree {
    void operator()(zbar_image_t* i) const { zbar_image_destroy(i); }
};

}  // namespace

// The outputs are written only once the code exists, so a refused text leaves them unchanged.
bool encode_rgba8(const char* text, i32 option, u32* side, std::vector<u8>* rgba) {
    static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    if (!text || !*text) return fail("gen_v1", "no text");
    if (option < 0 || option > 3) return fail("gen_v1", "the level is not 0 (L), 1 (M), 2 (Q) or 3 (H)");
    // Version 0 lets libqrencode pick the smallest symbol that holds the text at this level.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(text, 0, kLevels[option]));
    if (!code) return fail("gen_v1", "the text does not fit a QR code at that level");
    const u32 modules = static_cast<u32>(code->width);
    // The quiet zone is added on both sides. If it were 4 modules and a module 8 pixels, a
    // 21-module code would be (21 + 8) * 8 = 232 pixels wide.
    const u32 n = (modules + 2 * kQuietModules) * kModulePixels;
    // Filling with 255 makes the whole image opaque white, quiet zone included, so the loops only
    // have to blacken the dark modules' RGB and leave alpha alone.
    rgba->assign(static_cast<size_t>(n) * n * 4, 255);
    for (u32 my = 0; my < modules; ++my)
        for (u32 mx = 0; mx < modules; ++mx) {
            // Only the lowest bit tells dark from light; libqrencode uses the others to mark the
            // kind of module.
            if (!(code->data[my * modules + mx] & 1)) continue;
            const u32 px = (mx + kQuietModules) * kModulePixels, py = (my + kQuietModules) * kModulePixels;
            for (u32 y = py; y < py + kModulePixels; ++y) {
                u8* row = rgba->data() + (static_cast<size_t>(y) * n + px) * 4;
                for (u32 x = 0; x < kModulePixels; ++x, row += 4) row[0] = row[1] = row[2] = 0;
            }
        }
    *side = n;
    return true;
}

// The image is complete before the texture is touched, so a failed encoding leaves the texture as
// it was.
bool gen_v1(const char* text, Texture* texture, i32 option) {
    if (!texture) return fail("gen_v1", "no texture");
    u32 side = 0;
    std::vector<u8> rgba;
    if (!encode_rgba8(text, option, &side, &rgba)) return false;
    texture->set_rgba8_image(side, side, std::move(rgba));
    return true;
}

// On entry *length is the capacity of text, terminator included; on success it is the number of
// bytes copied, without the terminator. points must have room for 8 values. On failure none of the
// three is written.
bool scan_v2(Texture* texture, i32 option, i32* length, char* text, i32* points) {
    if (!texture) return fail("scan_v2", "no texture");
    if (!length || !text || !points) return fail("scan_v2", "no output");
    if (*length < 1) return fail("scan_v2", "the text's capacity is below 1");
    if (option != 0 && option != 1)
        return fail("scan_v2", "the option is not 0 (QR codes) or 1 (every symbology)");
    const u8* pixels = texture->get_layer_pixels(0);
    const u32 channels = texture->get_channels();
    if (!pixels || texture->has_float_channels() || channels < 1 || channels > 4)
        return fail("scan_v2", "the texture has no 8-bit CPU image");
    const u32 width = texture->get_width(), height = texture->get_height();
    if (!width || !height) return fail("scan_v2", "the image is empty");
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<u8> grey(count);
    for (size_t i = 0; i < count; ++i) {
        const u8* p = pixels + i * channels;
        // One or two channels use the first as grey. The weights add up to 1000, so white stays
        // 255 and the result fits a byte; pure red gives 299 * 255 / 1000 = 76.
        grey[i] = channels < 3 ? p[0] : static_cast<u8>((299u * p[0] + 587u * p[1] + 114u * p[2]) / 1000u);
    }
    std::unique_ptr<zbar_image_scanner_t, ScannerFree> scanner(zbar_image_scanner_create());
    if (option == 0) {
        // ZBAR_NONE addresses every symbology, so the general switch-off must come before QR codes
        // are enabled; in the other order it would disable them again.
        zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    } else {
        zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    }
    // The symbol's own bytes, not a guess at their character set.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    std::unique_ptr<zbar_image_t, ImageFree> image(zbar_image_create());
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), width, height);
    // With no cleanup handler zbar does not free the pixels: grey keeps them, and being declared
    // before image it is destroyed after it.
    zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    if (zbar_scan_image(scanner.get(), image.get()) <= 0) return fail("scan_v2", "no symbol found");
    // Only the first symbol is reported, even if the scan found several.
    const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get());
    if (!symbol) return fail("scan_v2", "no symbol found");
    const size_t size = zbar_symbol_get_data_length(symbol);
    // One byte is kept for the terminator: a capacity of 5 takes 4 bytes of a 10-byte symbol, and
    // the call still succeeds. The data may contain zero bytes, so rely on *length rather than
    // strlen.
    const size_t copied = std::min(size, static_cast<size_t>(*length) - 1);
    std::memcpy(text, zbar_symbol_get_data(symbol), copied);
    text[copied] = '\0';
    *length = static_cast<i32>(copied);
    // Fills four x, y pairs: missing corners become 0, 0 and locations past the fourth are
    // dropped.
    const unsigned located = zbar_symbol_get_loc_size(symbol);
    for (unsigned i = 0; i < 4; ++i) {
        points[2 * i] = i < located ? zbar_symbol_get_loc_x(symbol, i) : 0;
        points[2 * i + 1] = i < located ? zbar_symbol_get_loc_y(symbol, i) : 0;
    }
    return true;
}

}  // namespace tdc::qrcode
