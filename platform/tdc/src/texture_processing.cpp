// Image processing of a texture's CPU image: shared data, Perlin noise, opacity maps and the two
// alpha operations.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

#define STB_PERLIN_IMPLEMENTATION
#include "stb_perlin.h"

namespace tdc {

namespace {

// The weights add up to 1, so white gives 1 and results for colours in 0 to 1 stay in that range.
// The fourth value is not read.
f32 luminance(const f32* rgba) { return 0.299f * rgba[0] + 0.587f * rgba[1] + 0.114f * rgba[2]; }

// Calls `change(rgba)` on every texel of every layer, writing the result back.
template <class Change>
void each_texel(Texture& t, Change change) {
    // The results of the getter and setter are dropped here, and a failed read would leave `rgba`
    // unset, so callers check the image with has_image or has_alpha before they start. The texel
    // count is formed in 64 bits so that width times height cannot wrap.
    for (u32 layer = 0; layer < t.get_depth(); ++layer)
        for (u64 i = 0; i < static_cast<u64>(t.get_width()) * t.get_height(); ++i) {
            // Four values are handed to `change` whatever the image holds: read_texel fills in the
            // absent channels and write_texel drops them again.
            f32 rgba[4];
            t.get_texel_2d_array_v1(layer, i, rgba);
            change(layer, i, rgba);
            t.set_texel_2d_array_v3(layer, i, rgba);
        }
}

// "texture.<operation> <id> <values>", when the journal is on: what the engine handed the core.
void note(const char* operation, u32 id, std::initializer_list<double> values) {
    // Leaving early avoids building the string when nobody records it.
    if (!Journal::get().enabled()) return;
    std::string entry = std::string("texture.") + operation + ' ' + std::to_string(id);
    char buf[32];
    for (const double v : values) {
        // `%g` keeps six significant digits, so a seed of 1234567 is recorded as 1.23457e+06.
        std::snprintf(buf, sizeof(buf), " %g", v);
        entry += buf;
    }
    journal(entry);
}

// Checks for pixels, a non-empty layer and enough bytes for every layer, so that a walk over
// width, height and depth stays inside the data. `operation` only names the caller in the warning.
bool has_image(const Texture& t, const char* operation) {
    if (t.get_pixels() && t.get_data_size() >= t.get_layer_size() * t.get_depth() && t.get_layer_size() > 0)
        return true;
    LogMgr::get().tracef_warning("tdc::Texture: texture %u: %s without a CPU image", t.getid(), operation);
    return false;
}

// Alpha is the fourth channel. On an image with fewer channels write_texel would drop it and the
// operation would change nothing, so that is refused up front.
bool has_alpha(const Texture& t, const char* operation) {
    if (!has_image(t, operation)) return false;
    if (t.get_channels() >= 4) return true;
    LogMgr::get().tracef_warning("tdc::Texture: texture %u: %s needs an alpha channel", t.getid(), operation);
    return false;
}

}  // namespace

// Takes over the source's image together with the fields that describe it. They have to change as
// a set, because texel_at works out byte offsets from the width, height, depth, channel count and
// channel type.
bool Texture::share_texture_data(Renderer* renderer, Texture* source) {
    if (!source || source == this || !has_image(*source, "share_texture_data")) {
        if (!source || source == this)
            LogMgr::get().tracef_warning(
                "tdc::Texture: texture %u: share_texture_data without another texture", getid());
        return false;
    }
    pixels_ = source->pixels_;
    kind_ = source->kind_;
    width_ = source->width_;
    height_ = source->height_;
    depth_ = source->depth_;
    channels_ = source->channels_;
    float_channels_ = source->float_channels_;
    pixel_format_ = source->pixel_format_;
    mipmaps_ = source->mipmaps_;
    // The renderer is needed only when the source has GPU memory; a source living on the CPU alone
    // succeeds without one. If the upload fails, false is returned although the CPU fields have
    // already been replaced.
    if (source->data_.get_gpu_memory_size() == 0) return true;
    return upload(renderer, 0, 0);
}

bool Texture::fill_with_noise(u64 seed, const f32* color_a, const f32* color_b, u32 octaves) {
    // The entry is written before the checks, so a call refused for its octave count is journaled
    // too. Null colours skip it because the values are read from them.
    if (color_a && color_b)
        note("fill_with_noise", getid(),
             {static_cast<double>(seed), color_a[0], color_a[1], color_a[2], color_a[3], color_b[0],
              color_b[1], color_b[2], color_b[3], static_cast<double>(octaves)});
    if (!color_a || !color_b || octaves < 1 || octaves > kNoiseMaxOctaves) {
        LogMgr::get().tracef_warning(
            "tdc::Texture: texture %u: fill_with_noise takes two colours and 1 to %u "
            "octaves (%u given)",
            getid(), kNoiseMaxOctaves, octaves);
        return false;
    }
    if (!has_image(*this, "fill_with_noise")) return false;
    // The seed's low byte picks stb_perlin's permutation, the rest a plane of the 3D field.
    const int permutation = static_cast<int>(seed & 0xff);
    // Seed 773 (0x305) gives permutation 5 and plane 3.5. Only the low 20 bits of the seed count,
    // since the remainder repeats after 4096 planes. The half keeps the first octave off the
    // whole-numbered planes, and adding the layer number gives array layers different slices.
    const f32 plane = static_cast<f32>((seed >> 8) % 4096) + 0.5f;
    const f32 cells = 4.0f;  // noise cells across the image at the first octave
    const f32 w = static_cast<f32>(width_), h = static_cast<f32>(height_);
    each_texel(*this, [&](u32 layer, u64 i, f32* rgba) {
        // Sampling at texel centres: with a width of 8, x runs from 0.25 to 3.75 in steps of 0.5.
        const f32 x = (static_cast<f32>(i % width_) + 0.5f) / w * cells;
        const f32 y = (static_cast<f32>(i / width_) + 0.5f) / h * cells;
        f32 sum = 0.0f, amplitude = 1.0f, frequency = 1.0f, total = 0.0f;
        // Each octave has half the strength and twice the detail of the one before. `total`
        // gathers the strengths, 1.75 for three octaves, so that dividing by it keeps the range
        // independent of the octave count.
        for (u32 o = 0; o < octaves; ++o) {
            sum += amplitude * stb_perlin_noise3_seed(x * frequency, y * frequency,
                                                      (plane + static_cast<f32>(layer)) * frequency, 0, 0, 0,
                                                      permutation);
            total += amplitude;
            amplitude *= 0.5f;
            frequency *= 2.0f;
        }
        // Moves noise from about -1 to 1 into 0 to 1: a sum of 0 becomes 0.5, an even mix of both
        // colours. The clamp catches values that overshoot.
        const f32 t = std::clamp((sum / total + 1.0f) * 0.5f, 0.0f, 1.0f);
        for (int c = 0; c < 4; ++c) rgba[c] = color_a[c] + (color_b[c] - color_a[c]) * t;
    });
    return true;
}

// Replaces alpha with the brightness of the map's texel at the same place; colour channels are
// written back as read.
bool Texture::inject_opacity_map_to_alpha_channel(Texture* opacity_map) {
    if (!opacity_map || !has_alpha(*this, "inject_opacity_map_to_alpha_channel") ||
        !has_image(*opacity_map, "inject_opacity_map_to_alpha_channel"))
        return false;
    // Equal width and height let one running index name the same place in both images. Depth is
    // not compared.
    if (opacity_map->width_ != width_ || opacity_map->height_ != height_) {
        LogMgr::get().tracef_warning(
            "tdc::Texture: texture %u: the opacity map %u is %u x %u, the texture %u x %u", getid(),
            opacity_map->getid(), opacity_map->width_, opacity_map->height_, width_, height_);
        return false;
    }
    each_texel(*this, [&](u32, u64 i, f32* rgba) {
        f32 map[4];
        // This form reads layer 0 of the map, so all layers of an array texture get the same
        // alpha.
        opacity_map->get_texel_2d_v1(i, map);
        rgba[3] = std::clamp(luminance(map), 0.0f, 1.0f);
    });
    return true;
}

bool Texture::update_alpha_channel_smooth(f32 value) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // `value` is a divisor below.
    if (!(value > 0.0f)) {
        LogMgr::get().tracef_warning(
            "tdc::Texture: texture %u: update_alpha_channel_smooth takes a value above 0", getid());
        return false;
    }
    if (!has_alpha(*this, "update_alpha_channel_smooth")) return false;
    each_texel(*this, [&](u32, u64, f32* rgba) {
        // Alpha rises along a smoothstep curve and reaches 1 at a luminance of `value`. With a
        // value of 0.5, luminance 0.125 gives t = 0.25 and alpha 0.15625, while luminance 0.25
        // gives 0.5.
        const f32 t = std::clamp(luminance(rgba) / value, 0.0f, 1.0f);
        rgba[3] = t * t * (3.0f - 2.0f * t);
    });
    return true;
}

bool Texture::update_alpha_channel_binary(const vec4& color, f32 value) {
    note("update_alpha_channel_binary", getid(), {color.x, color.y, color.z, color.w, value});
    // Zero is allowed and asks for an exact match; the negated test also refuses NaN.
    if (!(value >= 0.0f)) {
        LogMgr::get().tracef_warning(
            "tdc::Texture: texture %u: update_alpha_channel_binary takes a tolerance of 0 "
            "or more",
            getid());
        return false;
    }
    if (!has_alpha(*this, "update_alpha_channel_binary")) return false;
    const f32 key[3] = {color.x, color.y, color.z};
    each_texel(*this, [&](u32, u64, f32* rgba) {
        bool near = true;
        // The tolerance holds per channel, not as a distance. For key (0, 1, 0) and tolerance 0.1,
        // the texel (0.05, 0.95, 0) becomes transparent, but one with red at 0.2 becomes opaque.
        // The key's w goes to the journal only.
        for (int c = 0; c < 3; ++c) near = near && std::fabs(rgba[c] - key[c]) <= value;
        rgba[3] = near ? 0.0f : 1.0f;
    });
    return true;
}

}  // namespace tdc
