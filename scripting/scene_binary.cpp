/*
 * Turns scene records into one byte image and back. Export collects, encodes, masks and writes:
 * records are copied out under the registry's lock, and the later steps work on those copies
 * without it. Import reads or copies the bytes, unmasks them, decodes the whole image into a
 * BinaryScene, and only then creates registry records. A layout change has to reach the size
 * functions, the writer and the decoder together, because the decoder refuses data whose sizes
 * don't agree exactly.
 */
#include "scripting/scene_binary.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "os/files.h"
#include "scripting/demo_sources.h"
#include "tdc/file_utils.h"
#include "tdc/thread.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

constexpr u64 kU32Max = std::numeric_limits<u32>::max();

// Offsets of the window data.
enum : u64 {
    // Only the reader uses these offsets; write_window reaches the same places by the order and
    // width of its puts, so the two must change together. The gaps are padding: fullscreen is one
    // byte at 48 and the next field begins at 52, which leaves 49 to 51 as zeros, and 102 and 103
    // sit before alpha at 104.
    kWinWidth = 0,
    kWinHeight = 4,
    kWinX = 8,
    kWinY = 12,
    kWinMsaa = 16,
    kWinFullscreen = 48,
    kWinColorBits = 52,
    kWinDepthBits = 56,
    kWinGpuIndex = 60,
    kWinRendererType = 64,
    kWinGlMajor = 96,
    kWinGlMinor = 97,
    kWinResizable = 98,
    kWinProgressBar = 99,
    kWinCoreProfile = 100,
    kWinSwRenderer = 101,
    kWinAlpha = 104,
    kWinStyle = 108,
    kWinTimerInterval = 112,
    kWinSeparateThread = 116,
    kWinTitle = 120,
};
constexpr u64 kMsaaSize = 32;
constexpr u64 kRendererTypeSize = 32;
constexpr u64 kTitleSize = 64;

// ---- Writing ----

// Appends little-endian fields to the image.
class ImageWriter {
public:
    explicit ImageWriter(std::vector<u8>* out) : out_(out) {}

    void put_u8(u8 v) { out_->push_back(v); }
    void put_u32(u32 v) {
        // Shifting out the lowest byte first keeps the result independent of the host's byte
        // order: 300 is 0x12C and becomes 2C 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) out_->push_back(static_cast<u8>(v >> shift));
    }
    void put_i32(i32 v) { put_u32(static_cast<u32>(v)); }
    void put_f32(f32 v) { put_u32(std::bit_cast<u32>(v)); }
    void put_bytes(const void* data, u64 size) {
        const auto* p = static_cast<const u8*>(data);
        out_->insert(out_->end(), p, p + size);
    }
    void put_zeros(u64 count) { out_->insert(out_->end(), count, 0); }
    // At most `field - 1` characters, NUL-padded to the field, so that a terminator always follows.
    void put_text(const std::string& s, u64 field) { put_fixed(s, field, field - 1); }
    // The first bytes of the text, up to the whole field, NUL-padded.
    void put_fixed(const std::string& s, u64 field, u64 max_length) {
        // max_length must not exceed field, or field - n would wrap around to a huge count of
        // zeros. For the 64-byte name field put_text passes 63: a 70-character name is cut to 63
        // and gets one zero, a 5-character name gets 59.
        const u64 n = std::min<u64>(s.size(), max_length);
        put_bytes(s.data(), n);
        put_zeros(field - n);
    }

private:
    std::vector<u8>* out_;
};

// A whole-program source wins here, as it does in write_record, and the stage sources then count
// for nothing. A program with no source at all gives 0, and its record is the head alone.
u64 gpu_program_sources_size(const BinarySceneGpuProgram& p) {
    if (p.whole_source.size()) return p.whole_source.size();
    u64 sum = 0;
    for (const std::string& s : p.stage_sources) sum += s.size();
    return sum;
}

// Must equal the bytes that write_record appends after the record header, since this number
// becomes the record's data size and feeds the payload size. std::visit needs an overload for each
// content type, so a new type without one doesn't compile. A script with 5 bytes of source gives 8
// + 5 = 13.
u64 record_data_size(const BinarySceneRecord& r) {
    struct Size {
        u64 operator()(const BinarySceneWindow&) const { return kBinarySceneWindowDataSize; }
        u64 operator()(const BinarySceneScript& s) const {
            return kBinarySceneScriptHeadSize + s.source.size();
        }
        u64 operator()(const BinarySceneGpuProgram& p) const {
            return kBinarySceneGpuProgramHeadSize + gpu_program_sources_size(p);
        }
        u64 operator()(const BinarySceneTexture& t) const {
            return kBinarySceneTextureHeadSize + t.data.size();
        }
    };
    return std::visit(Size{}, r.content);
}

u32 record_kind(const BinarySceneRecord& r) {
    // Indexed by the variant's alternative index, so the order here has to match the order of
    // types in BinarySceneRecord::content; swapping two there would label records with the wrong
    // kind.
    static constexpr u32 kKinds[] = {RECORD_KIND_WINDOW, RECORD_KIND_SCRIPT, RECORD_KIND_GPU_PROGRAM,
                                     RECORD_KIND_TEXTURE};
    return kKinds[r.content.index()];
}

void write_window(ImageWriter& w, const WindowSettings& s) {
    w.put_i32(s.width);
    w.put_i32(s.height);
    w.put_i32(s.x_offset);
    w.put_i32(s.y_offset);
    // The msaa field holds the text's first 32 bytes: a text of 32 or more has no terminator here.
    w.put_fixed(s.msaa, kMsaaSize, kMsaaSize);
    w.put_u8(s.fullscreen ? 1 : 0);
    w.put_zeros(3);
    w.put_i32(s.color_bits);
    w.put_i32(s.depth_bits);
    w.put_u32(static_cast<u32>(s.gpu_index));
    w.put_text(s.renderer_type, kRendererTypeSize);
    w.put_u8(static_cast<u8>(s.gl_version_major));
    w.put_u8(static_cast<u8>(s.gl_version_minor));
    w.put_u8(s.resizable ? 1 : 0);
    w.put_u8(s.display_progress_bar ? 1 : 0);
    w.put_u8(s.gl_core_profile ? 1 : 0);
    w.put_u8(s.sw_renderer ? 1 : 0);
    w.put_zeros(2);
    w.put_f32(s.alpha);
    w.put_i32(s.style);
    w.put_i32(s.render_timer_interval);
    w.put_u32(s.separate_render_thread ? 1 : 0);
    w.put_text(s.title, kTitleSize);
}

// Narrows sizes to 32 bits without a check, because binary_scene_encode has already refused
// records with sizes that don't fit.
void write_record(ImageWriter& w, const BinarySceneRecord& r) {
    w.put_text(r.name, kBinarySceneNameSize);
    w.put_u32(static_cast<u32>(record_data_size(r)));
    w.put_u32(record_kind(r));
    if (const auto* win = std::get_if<BinarySceneWindow>(&r.content)) {
        write_window(w, win->settings);
    } else if (const auto* s = std::get_if<BinarySceneScript>(&r.content)) {
        w.put_u32(static_cast<u32>(s->source.size()));
        w.put_u8(s->language);
        w.put_u8(s->run_mode);
        w.put_zeros(2);
        w.put_bytes(s->source.data(), s->source.size());
    } else if (const auto* p = std::get_if<BinarySceneGpuProgram>(&r.content)) {
        const bool whole = !p->whole_source.empty();
        w.put_u32(static_cast<u32>(p->whole_source.size()));
        // Beside a whole source these are the lengths held in the record, and no stage bytes
        // follow for them. Otherwise they come from the stage texts themselves, because the
        // decoder uses them to split the run of sources that follows.
        for (u32 i = 0; i < kBinarySceneStageCount; ++i)
            w.put_u32(static_cast<u32>(whole ? p->stage_lengths[i] : p->stage_sources[i].size()));
        if (whole) {
            w.put_bytes(p->whole_source.data(), p->whole_source.size());
        } else {
            for (const std::string& s : p->stage_sources) w.put_bytes(s.data(), s.size());
        }
    } else if (const auto* t = std::get_if<BinarySceneTexture>(&r.content)) {
        w.put_i32(t->pixel_format);
        w.put_u32(static_cast<u32>(t->data.size()));
        w.put_bytes(t->data.data(), t->data.size());
    }
}

// ---- Reading ----

// Reads at offsets that the caller has checked to lie within the span.
class ImageReader {
public:
    ImageReader(const u8* data, u64 size) : data_(data), size_(size) {}

    u64 size() const { return size_; }
    u8 u8_at(u64 at) const { return data_[at]; }
    u32 u32_at(u64 at) const {
        // Each byte is widened to u32 before the shift: a u8 would be promoted to int, and a byte
        // of 0x80 or more shifted by 24 would reach the sign bit. Reading byte by byte also works
        // at unaligned offsets, which sources of odd length produce for the records after them.
        return static_cast<u32>(data_[at]) | static_cast<u32>(data_[at + 1]) << 8 |
               static_cast<u32>(data_[at + 2]) << 16 | static_cast<u32>(data_[at + 3]) << 24;
    }
    i32 i32_at(u64 at) const { return static_cast<i32>(u32_at(at)); }
    f32 f32_at(u64 at) const { return std::bit_cast<f32>(u32_at(at)); }
    // The text up to the first NUL within the field, which need not hold one.
    std::string text(u64 at, u64 field) const {
        const auto* p = reinterpret_cast<const char*>(data_ + at);
        const void* nul = std::memchr(p, 0, field);
        return std::string(p, nul ? static_cast<const char*>(nul) - p : field);
    }
    std::string bytes(u64 at, u64 size) const {
        return std::string(reinterpret_cast<const char*>(data_ + at), size);
    }
    const u8* pointer(u64 at) const { return data_ + at; }
    ImageReader sub(u64 at, u64 size) const { return ImageReader(data_ + at, size); }

private:
    const u8* data_;
    u64 size_;
};

// Reads fixed offsets without testing the size; decode_data calls it only for data of exactly 184
// bytes. A flag counts as set for any nonzero value, though write_window stores 1.
WindowSettings read_window(const ImageReader& r) {
    WindowSettings s;
    s.title = r.text(kWinTitle, kTitleSize);
    s.resizable = r.u8_at(kWinResizable) != 0;
    s.display_progress_bar = r.u8_at(kWinProgressBar) != 0;
    s.gl_version_major = r.u8_at(kWinGlMajor);
    s.gl_version_minor = r.u8_at(kWinGlMinor);
    s.gl_core_profile = r.u8_at(kWinCoreProfile) != 0;
    s.sw_renderer = r.u8_at(kWinSwRenderer) != 0;
    s.width = r.i32_at(kWinWidth);
    s.height = r.i32_at(kWinHeight);
    s.x_offset = r.i32_at(kWinX);
    s.y_offset = r.i32_at(kWinY);
    s.msaa = r.text(kWinMsaa, kMsaaSize);
    s.fullscreen = r.u8_at(kWinFullscreen) != 0;
    s.alpha = r.f32_at(kWinAlpha);
    s.render_timer_interval = r.i32_at(kWinTimerInterval);
    s.separate_render_thread = r.u32_at(kWinSeparateThread) != 0;
    s.renderer_type = r.text(kWinRendererType, kRendererTypeSize);
    s.gpu_index = r.u32_at(kWinGpuIndex);
    s.style = r.i32_at(kWinStyle);
    s.color_bits = r.i32_at(kWinColorBits);
    s.depth_bits = r.i32_at(kWinDepthBits);
    return s;
}

// Traces why record `index` is refused; the name comes from the file.
bool refuse_record(u64 index, const std::string& name, const char* why) {
    Utils::tracef_error("Binary scene - record %llu (%s): %s. Nothing imported.",
                        static_cast<unsigned long long>(index), name.c_str(), why);
    return false;
}

// Decodes the data of a known kind into `out`; false when the content does not fill the data
// exactly. A script or texture without bytes decodes to nothing (`has_record` false).
bool decode_data(u32 kind, const ImageReader& d, BinarySceneRecord* out, bool* has_record, const char** why) {
    *has_record = false;
    // A true return with has_record still false means there is nothing to keep, not an error, and
    // the caller moves on to the next record. The messages are string literals, so the pointer in
    // why stays valid after the return.
    switch (kind) {
        case RECORD_KIND_WINDOW:
            if (d.size() != kBinarySceneWindowDataSize) {
                *why = "a window's data size is not 184";
                return false;
            }
            out->content = BinarySceneWindow{read_window(d)};
            *has_record = true;
            return true;
        case RECORD_KIND_SCRIPT: {
            if (d.size() < kBinarySceneScriptHeadSize) {
                *why = "a script's data is shorter than its 8-byte head";
                return false;
            }
            const u64 n = d.u32_at(0);
            // The head size was tested first, so the subtraction can't wrap. With a data size of
            // 13 the length must be 5; 4 or 6 refuses the whole image.
            if (d.size() - kBinarySceneScriptHeadSize != n) {
                *why = "a script's source length does not match its data size";
                return false;
            }
            if (n == 0) return true;
            BinarySceneScript s;
            s.language = d.u8_at(4);
            s.run_mode = d.u8_at(5);
            s.source = d.bytes(kBinarySceneScriptHeadSize, n);
            out->content = std::move(s);
            *has_record = true;
            return true;
        }
        case RECORD_KIND_GPU_PROGRAM: {
            if (d.size() < kBinarySceneGpuProgramHeadSize) {
                *why = "a GPU program's data is shorter than its 28-byte head";
                return false;
            }
            BinarySceneGpuProgram p;
            const u64 whole = d.u32_at(0);
            // Summed in 64 bits, because six 32-bit lengths can exceed 32 bits and could wrap to a
            // value that passes the test below. With no whole source and lengths 10, 20, 0, 0, 0,
            // 0 the data must be 28 + 30 = 58 bytes, and the second source begins at 28 + 10 = 38.
            u64 expected = whole;
            for (u32 i = 0; i < kBinarySceneStageCount; ++i) {
                p.stage_lengths[i] = d.u32_at(4 + u64{i} * 4);
                if (whole == 0) expected += p.stage_lengths[i];
            }
            if (d.size() - kBinarySceneGpuProgramHeadSize != expected) {
                *why = "a GPU program's source lengths do not match its data size";
                return false;
            }
            u64 at = kBinarySceneGpuProgramHeadSize;
            if (whole != 0) {
                p.whole_source = d.bytes(at, whole);
            } else {
                for (u32 i = 0; i < kBinarySceneStageCount; ++i) {
                    p.stage_sources[i] = d.bytes(at, p.stage_lengths[i]);
                    at += p.stage_lengths[i];
                }
            }
            // A program with no source at all gets here with 28 bytes of data and is kept as a
            // record, unlike an empty script or texture.
            out->content = std::move(p);
            *has_record = true;
            return true;
        }
        case RECORD_KIND_TEXTURE: {
            if (d.size() < kBinarySceneTextureHeadSize) {
                *why = "a texture's data is shorter than its 8-byte head";
                return false;
            }
            const u64 k = d.u32_at(4);
            if (d.size() - kBinarySceneTextureHeadSize != k) {
                *why = "a texture's byte count does not match its data size";
                return false;
            }
            if (k == 0) return true;
            BinarySceneTexture t;
            t.pixel_format = d.i32_at(0);
            const u8* first = d.pointer(kBinarySceneTextureHeadSize);
            t.data.assign(first, first + k);
            out->content = std::move(t);
            *has_record = true;
            return true;
        }
        default:
            return true;
    }
}

// The scene path and the demo directory follow the file, whatever its content.
void binary_scene_set_paths(Kernel* kernel, const char* path) {
    if (!kernel || !kernel->app_data) return;
    demo_set_dir_from_path(kernel, path);
    kernel->app_data->scene_path = path;
}

void apply_key(u8* image, u64 size, BinarySceneKey key) {
    const u32 length = static_cast<u32>(key.length);
    if (!key.data || length == 0) return;
    // For a length that is a power of two, i & mask equals i % length. The index can't exceed
    // length - 1, so reads stay inside the key. i is the offset in the image, not a count of
    // masked bytes: with a 16-byte key the first masked byte, at 4, meets key byte 4, and image
    // byte 20 meets it again.
    const u64 mask = u64{length} - 1;
    for (u64 i = 4; i < size; ++i) image[i] ^= key.data[i & mask];
}

}  // namespace

void binary_scene_apply_keys(u8* image, u64 size, BinarySceneKey key1, BinarySceneKey key2) {
    if (!image || size < 5) return;
    apply_key(image, size, key1);
    apply_key(image, size, key2);
}

BinaryScene binary_scene_collect(Scene3d* scene) {
    BinaryScene out;
    SceneRegistry* registry = scene ? scene->registry.get() : nullptr;
    if (!registry) return out;
    // Held until the return, so that code taking the same lock can't change the lists or records
    // while they are copied. The result holds its own copies of texts and bytes, which lets
    // encoding and file writing run after the lock is released.
    tdc::ThreadLockGuard guard(registry->lock);
    for (RegistryRecord* r : registry->list(RECORD_KIND_WINDOW))
        if (auto* w = record_cast<WindowRecord>(r))
            out.records.push_back({w->name, BinarySceneWindow{w->settings}});
    for (RegistryRecord* r : registry->list(RECORD_KIND_SCRIPT)) {
        auto* s = record_cast<ScriptRecord>(r);
        const Script* script = s ? s->get_script() : nullptr;
        if (!script || !script->source_code || script->source_code_len == 0) continue;
        BinarySceneScript data;
        data.language = static_cast<u8>(script->language);
        data.run_mode = static_cast<u8>(script->run_mode);
        data.source.assign(script->source_code, script->source_code_len);
        out.records.push_back({s->name, std::move(data)});
    }
    for (RegistryRecord* r : registry->list(RECORD_KIND_GPU_PROGRAM)) {
        auto* g = record_cast<GpuProgramRecord>(r);
        if (!g) continue;
        BinarySceneGpuProgram data;
        data.whole_source = g->source;
        for (u32 i = 0; i < kBinarySceneStageCount; ++i) {
            // Taken for each stage even when a whole source exists, because the image stores these
            // lengths beside it. Without a whole source the writer goes by the sizes of
            // stage_sources, so a stage whose has_source is false is stored with length 0.
            data.stage_lengths[i] = g->get_shader_source_length(i);
            // Only the whole source follows when there is one.
            if (data.whole_source.empty() && g->stages[i].has_source)
                data.stage_sources[i] = g->stages[i].source;
        }
        out.records.push_back({g->name, std::move(data)});
    }
    for (RegistryRecord* r : registry->list(RECORD_KIND_TEXTURE)) {
        auto* t = record_cast<TextureRecord>(r);
        if (!t || !t->raw_data || t->raw_data_size == 0) continue;
        BinarySceneTexture data;
        data.pixel_format = t->pixel_format;
        data.data.assign(t->raw_data.get(), t->raw_data.get() + t->raw_data_size);
        out.records.push_back({t->name, std::move(data)});
    }
    return out;
}

u64 binary_scene_size(const BinaryScene& scene) {
    // The result is exact, not an estimate: binary_scene_encode derives the payload size from it,
    // and the decoder compares that with the bytes present. One script with 5 bytes of source
    // gives 12 + 72 + 13 = 97.
    u64 size = kBinarySceneHeaderSize;
    for (const BinarySceneRecord& r : scene.records)
        size += kBinarySceneRecordHeaderSize + record_data_size(r);
    return size;
}

bool binary_scene_encode(const BinaryScene& scene, std::vector<u8>* image) {
    if (!image) return false;
    // The size checks all come before the image is cleared, so a refused scene leaves the caller's
    // vector as it was.
    for (const BinarySceneRecord& r : scene.records) {
        bool fits = record_data_size(r) <= kU32Max;
        if (const auto* p = std::get_if<BinarySceneGpuProgram>(&r.content)) {
            fits = fits && p->whole_source.size() <= kU32Max;
            // The stage lengths need their own test: beside a whole source they are not part of
            // the data size, so the first test says nothing about them.
            for (u32 i = 0; i < kBinarySceneStageCount; ++i)
                fits = fits && p->stage_sources[i].size() <= kU32Max && p->stage_lengths[i] <= kU32Max;
        }
        if (!fits) {
            Utils::tracef_error("Binary scene export - record %s is too large for the file format.",
                                r.name.c_str());
            return false;
        }
    }
    const u64 size = binary_scene_size(scene);
    // Records that fit one by one can still add up to too much: two of 3 GB each pass the loop
    // above but exceed the 32-bit payload field.
    if (size - kBinarySceneHeaderSize > kU32Max) {
        Utils::tracef_error("Binary scene export - the scene is too large for the file format (%llu bytes).",
                            static_cast<unsigned long long>(size));
        return false;
    }
    image->clear();
    image->reserve(size);
    ImageWriter w(image);
    w.put_bytes(kBinarySceneMagic, sizeof(kBinarySceneMagic));
    w.put_u32(kBinarySceneVersion);
    w.put_u32(static_cast<u32>(size - kBinarySceneHeaderSize));
    for (const BinarySceneRecord& r : scene.records) write_record(w, r);
    return true;
}

bool binary_scene_decode(const u8* image, u64 size, BinaryScene* out) {
    if (!out) return false;
    // Cleared first and filled only at the end from a local scene, so after a failure the caller
    // holds an empty scene, not the part decoded before the bad record.
    out->records.clear();
    if (!image || size < kBinarySceneHeaderSize) {
        Utils::tracef_error("Binary scene - %llu bytes are too few for the 12-byte header. Nothing imported.",
                            static_cast<unsigned long long>(image ? size : 0));
        return false;
    }
    const ImageReader r(image, size);
    if (std::memcmp(image, kBinarySceneMagic, sizeof(kBinarySceneMagic)) != 0) {
        Utils::tracef_error("Binary scene - the image does not begin with TDNB. Nothing imported.");
        return false;
    }
    // The version is the first masked field and the magic is not masked, so an image read with
    // wrong or missing keys can show up here as an unsupported version.
    if (const u32 version = r.u32_at(4); version != kBinarySceneVersion) {
        Utils::tracef_error("Binary scene - version %u is not supported (only 1). Nothing imported.",
                            version);
        return false;
    }
    // The size was tested against 12 above, so the subtraction can't wrap. Equality catches both a
    // cut-off image and extra bytes at the end; a 97-byte image must state 85.
    if (const u64 payload = r.u32_at(8); payload != size - kBinarySceneHeaderSize) {
        Utils::tracef_error(
            "Binary scene - payload size %llu does not match the %llu bytes after the header. "
            "Nothing imported.",
            static_cast<unsigned long long>(payload),
            static_cast<unsigned long long>(size - kBinarySceneHeaderSize));
        return false;
    }
    BinaryScene decoded;
    u64 at = kBinarySceneHeaderSize;
    // The offset never passes size: it moves only after a comparison with size - at, which
    // therefore can't wrap. The loop ends when the two are equal, so an image of the header alone
    // decodes to an empty scene and succeeds.
    for (u64 index = 0; at < size; ++index) {
        if (size - at < kBinarySceneRecordHeaderSize)
            return refuse_record(index, "", "the image ends inside its 72-byte header");
        BinarySceneRecord record;
        record.name = r.text(at, kBinarySceneNameSize);
        const u64 data_size = r.u32_at(at + kBinarySceneNameSize);
        const u32 kind = r.u32_at(at + kBinarySceneNameSize + 4) & 0xFFu;
        at += kBinarySceneRecordHeaderSize;
        if (data_size > size - at)
            return refuse_record(index, record.name, "its data run past the end of the image");
        bool has_record = false;
        const char* why = "";
        if (!decode_data(kind, r.sub(at, data_size), &record, &has_record, &why))
            return refuse_record(index, record.name, why);
        if (has_record) decoded.records.push_back(std::move(record));
        at += data_size;
    }
    *out = std::move(decoded);
    return true;
}

bool binary_scene_register(Kernel* kernel, Scene3d* scene, const BinaryScene& decoded) {
    SceneRegistry* registry = scene ? scene->registry.get() : nullptr;
    if (!registry) return false;
    for (const BinarySceneRecord& r : decoded.records) {
        if (const auto* w = std::get_if<BinarySceneWindow>(&r.content)) {
            auto record = std::make_unique<WindowRecord>();
            record->settings = w->settings;
            record->set_name(r.name.c_str());
            record->layer = 0;
            // Until the add succeeds the unique_ptr owns the record, so a refusal frees it on
            // return. The other kinds come from create functions that return a bare pointer, which
            // this function doesn't free.
            if (!scene_registry_add(registry, record.get())) return false;
            (void)record.release();  // the registry owns it from here
        } else if (const auto* s = std::get_if<BinarySceneScript>(&r.content)) {
            ScriptRecord* record = create_script_record(kernel, scene);
            if (!record) return false;
            record->set_name(r.name.c_str());
            record->layer = 0;
            Script* script = record->get_script();
            script->set_name(r.name.c_str());
            script->set_language(static_cast<SCRIPT_LANGUAGE>(s->language));
            script->set_run_mode(static_cast<SCRIPT_RUN_MODE>(s->run_mode));
            record->set_source_code(s->source.c_str());
        } else if (const auto* p = std::get_if<BinarySceneGpuProgram>(&r.content)) {
            GpuProgramRecord* record = create_gpu_program_record(kernel, scene);
            if (!record) return false;
            record->set_name(r.name.c_str());
            record->layer = 0;
            // Sets either the whole source or the stages, as the image holds only one of them.
            // Empty stages are not passed to set_shader_source at all.
            if (!p->whole_source.empty()) {
                record->source = p->whole_source;
            } else {
                for (u32 i = 0; i < kBinarySceneStageCount; ++i)
                    if (!p->stage_sources[i].empty())
                        record->set_shader_source(p->stage_sources[i].data(), p->stage_sources[i].size(), i);
            }
        } else if (const auto* t = std::get_if<BinarySceneTexture>(&r.content)) {
            TextureRecord* record = create_texture_record(kernel, scene);
            if (!record) return false;
            record->set_name(r.name.c_str());
            record->layer = 0;
            record->raw_data_size = t->data.size();
            record->pixel_format = t->pixel_format;
            record->raw_data = std::make_unique<u8[]>(t->data.size());
            std::memcpy(record->raw_data.get(), t->data.data(), t->data.size());
        }
    }
    return true;
}

bool binary_scene_parse(Kernel* kernel, Scene3d* scene, const u8* image, u64 size) {
    // The registry is tested before decoding, so a scene that can't take records costs no decoding
    // and traces nothing about the image. The && below keeps registration from starting until the
    // whole image has decoded.
    if (!scene || !scene->registry) return false;
    BinaryScene decoded;
    return binary_scene_decode(image, size, &decoded) && binary_scene_register(kernel, scene, decoded);
}

bool binary_scene_export(Scene3d* scene, const char* path, BinarySceneKey key1, BinarySceneKey key2) {
    if (!path || !*path) {
        Utils::tracef_error("Binary scene export - no file name.");
        return false;
    }
    std::vector<u8> image;
    // A scene without a registry collects to no records, which encodes to the 12-byte header
    // alone.
    if (!binary_scene_encode(binary_scene_collect(scene), &image)) return false;
    binary_scene_apply_keys(image.data(), image.size(), key1, key2);
    std::string error;
    if (!os::write_file_replacing(path, image.data(), image.size(), &error)) {
        Utils::tracef_error("Binary scene export - writing %s failed (%s).", path, error.c_str());
        return false;
    }
    return true;
}

bool binary_scene_import_file(Kernel* kernel, Scene3d* scene, const char* path, BinarySceneKey key1,
                              BinarySceneKey key2) {
    if (!path || !*path) return false;
    u64 size = 0;
    std::string why;
    u8* block = tdc::utils::file_content_read(path, &size, &why);
    if (!block) {
        Utils::tracef_error("Binary scene import - unable to read the file %s (%s).", path, why.c_str());
        return false;
    }
    // Returns the block through file_content_free on each way out from here, including the early
    // return for an empty file.
    std::unique_ptr<u8, decltype(&tdc::utils::file_content_free)> bytes(block,
                                                                        &tdc::utils::file_content_free);
    // Done only after the read succeeds, so an unreadable file leaves the old paths in place,
    // while an empty file changes them before it is refused.
    binary_scene_set_paths(kernel, path);
    if (size == 0) {
        Utils::tracef_error("Binary scene import - the file %s is empty.", path);
        return false;
    }
    // Unmasks in place, since this function owns the block. In binary_scene_import_buffer the
    // bytes are const and belong to the caller, which is why that path needs a copy.
    binary_scene_apply_keys(bytes.get(), size, key1, key2);
    return binary_scene_parse(kernel, scene, bytes.get(), size);
}

bool binary_scene_import_buffer(Kernel* kernel, Scene3d* scene, const u8* buffer, u64 size,
                                BinarySceneKey key1, BinarySceneKey key2) {
    // A null or empty buffer is refused without a trace, unlike an empty file.
    if (!buffer || size == 0) return false;
    std::vector<u8> image(buffer, buffer + size);
    binary_scene_apply_keys(image.data(), image.size(), key1, key2);
    return binary_scene_parse(kernel, scene, image.data(), image.size());
}

}  // namespace tdn
