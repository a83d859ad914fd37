// The font's charset source: our own reader of the text form of BMFont descriptions ("info",
// "common", "page", "chars", "char", "kernings", "kerning" lines), bounded by the byte count it is
// given, and the page-0 image decoded by the texture's own codec.

#include <cstring>
#include <limits>
#include <string_view>

#include "tdc/failure_report.h"
#include "tdc/font.h"
#include "tdc/journal.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// A description larger than this is no font description.
constexpr u64 kMaxDescriptionBytes = u64{16} << 20;
// Reaching this many characters fails the load, while kerning pairs past the same number are left
// out without an error.
constexpr size_t kMaxCharsetChars = 1u << 20;

// Views into the description's text, so a field is valid only as long as that text is.
struct Field {
    std::string_view key, value;
};

// The key=value fields of one line after its tag; quoted values keep what is inside the quotes.
bool split_fields(std::string_view line, std::string_view* tag, std::vector<Field>* fields) {
    // The line "char id=65 x=0" gives the tag char and the fields id with 65 and x with 0. A blank
    // line succeeds with an empty tag, and a key without an equals sign makes the whole line
    // malformed.
    size_t i = 0;
    auto skip_blanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skip_blanks();
    const size_t tag_start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    *tag = line.substr(tag_start, i - tag_start);
    // The caller passes the same vector for line after line, so the previous line's fields must
    // go.
    fields->clear();
    for (;;) {
        skip_blanks();
        if (i >= line.size()) return true;
        const size_t key_start = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        if (i >= line.size() || line[i] != '=') return false;
        const std::string_view key = line.substr(key_start, i - key_start);
        ++i;
        std::string_view value;
        // A quoted value may hold blanks. There is no escape, so the next quote ends it.
        if (i < line.size() && line[i] == '"') {
            const size_t start = ++i;
            while (i < line.size() && line[i] != '"') ++i;
            if (i >= line.size()) return false;  // an unclosed quote: a cut line
            value = line.substr(start, i - start);
            ++i;
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        fields->push_back({key, value});
    }
}

// A decimal integer within 32 bits (signed or unsigned); the first of a comma list ("1,1,1,1").
bool to_int(std::string_view text, i64* out) {
    // Accepts -2147483648 to 4294967295. The text "12,3" gives 12, while "12a", a lone sign and an
    // empty value fail and leave out untouched.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    i64 v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Tested at each digit, so that v stays far inside 64 bits however long the number is.
        if (v > i64{std::numeric_limits<u32>::max()}) return false;
    }
    if (i < text.size() && text[i] != ',') return false;
    if (negative && v > -i64{std::numeric_limits<i32>::min()}) return false;
    *out = negative ? -v : v;
    return true;
}

}  // namespace

// Parses everything into locals and touches the font only after the whole text has passed, so a
// failed load leaves the previous font as it was. After a success the glyphs have advances but no
// quads until set_charset_image brings the image. The error pointer is written without a test and
// must not be null.
bool Font::parse_charset(const char* text, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        *error = why;
        return false;
    };
    // The binary form opens with these three letters and a version byte.
    if (size >= 4 && std::memcmp(text, "BMF", 3) == 0)
        return fail("a binary BMFont file, not a text description");
    // An empty file reads as no bytes at all: a null text.
    const size_t length = text ? strnlen(text, size) : 0;
    if (!text) text = "";
    const std::string_view all(text, length);
    std::vector<CharsetChar> chars;
    std::vector<CharsetKerning> kerning;
    std::string image;
    bool common = false;
    i64 base = 0, line_height = 0;
    std::vector<Field> fields;
    size_t line_number = 0;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(at, end - at);
        // After a last line without a newline this is one past the text's size, which ends the
        // loop.
        at = end + 1;
        ++line_number;
        std::string_view tag;
        if (!split_fields(line, &tag, &fields))
            return fail("line " + std::to_string(line_number) + " is cut or malformed");
        // Reads a key from the current line's fields. When a key is repeated, the first one
        // counts.
        auto number = [&](std::string_view key, i64* out) {
            for (const Field& f : fields)
                if (f.key == key) return to_int(f.value, out);
            return true;  // absent: the default stays
        };
        bool ok = true;
        if (tag == "common") {
            common = true;
            ok = number("lineHeight", &line_height) && number("base", &base);
        } else if (tag == "page") {
            // Only page 0 names the image. A page line without an id keeps -1 and is passed over,
            // and of several page 0 lines the last one wins.
            i64 id = -1;
            ok = number("id", &id);
            for (const Field& f : fields)
                if (id == 0 && f.key == "file") image.assign(f.value);
        } else if (tag == "char") {
            CharsetChar c;
            // An absent id keeps -1, which the range check below turns down.
            i64 id = -1;
            ok = number("id", &id) && number("x", &c.x) && number("y", &c.y) && number("width", &c.width) &&
                 number("height", &c.height) && number("xoffset", &c.xoffset) &&
                 number("yoffset", &c.yoffset) && number("xadvance", &c.xadvance) && number("page", &c.page);
            if (ok && (id < 0 || id > kMaxCodePoint))
                return fail("line " + std::to_string(line_number) + ": no character id");
            if (ok && chars.size() >= kMaxCharsetChars) return fail("more than a million characters");
            c.id = static_cast<u32>(id);
            if (ok) chars.push_back(c);
        } else if (tag == "kerning") {
            CharsetKerning k;
            i64 first = -1, second = -1;
            ok = number("first", &first) && number("second", &second) && number("amount", &k.amount);
            // A pair without both ids is skipped rather than failing the load, since text can be
            // drawn without it.
            if (ok && first >= 0 && second >= 0 && kerning.size() < kMaxCharsetChars) {
                k.first = static_cast<u32>(first);
                k.second = static_cast<u32>(second);
                kerning.push_back(k);
            }
        } else if (!(tag.empty() || tag == "info" || tag == "chars" || tag == "kernings")) {
            return fail("line " + std::to_string(line_number) + " is no BMFont line");
        }
        if (!ok)
            return fail("line " + std::to_string(line_number) + " has a number that is not a 32-bit integer");
    }
    if (!common) return fail("there is no common line");
    if (chars.empty()) return fail("there are no characters");
    if (image.empty()) return fail("there is no page 0 image");
    // No failure return follows, so from here the old font is replaced as a whole.
    drop_gpu_copy(nullptr);
    truetype_ = false;
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<u8>().swap(font_bytes_);
    charset_chars_ = std::move(chars);
    charset_kerning_ = std::move(kerning);
    charset_base_ = base;
    charset_line_height_ = line_height;
    image_file_ = std::move(image);
    // Must be false before build_charset_glyphs runs. The atlas may still hold the previous font's
    // image, and the new rectangles would be measured against it.
    image_loaded_ = false;
    build_charset_glyphs();
    return true;
}

// Rebuilds the glyph set from the stored description and the current image. It runs twice in a
// full load: after the description, when there is no image and the glyphs only advance, and again
// after the image, when its size allows quads and texture coordinates.
void Font::build_charset_glyphs() {
    GlyphSet set;
    const Texture* image = image_loaded_ ? atlas_.get() : nullptr;
    const i64 w = image ? image->get_width() : 0, h = image ? image->get_height() : 0;
    set.width = static_cast<u32>(w);
    set.height = static_cast<u32>(h);
    set.ascent = static_cast<f32>(charset_base_);
    set.line_height = static_cast<f32>(charset_line_height_);
    for (const CharsetChar& c : charset_chars_) {
        // Only page 0 has an image, so characters of other pages get no entry and are drawn like
        // unknown ones.
        if (c.page != 0) continue;
        FontGlyph g;
        // The character id serves as the glyph index, so that a kerning lookup by index finds the
        // id pairs stored below.
        g.index = c.id;
        g.advance = static_cast<f32>(c.xadvance);
        // Rectangles outside the image draw nothing; the advance stays.
        if (image && c.width > 0 && c.height > 0 && c.x >= 0 && c.y >= 0 && c.x + c.width <= w &&
            c.y + c.height <= h) {
            g.x0 = static_cast<f32>(c.xoffset);
            // The file measures yoffset from the top of the line, while quads are measured from
            // the baseline: with a base of 26 and a yoffset of 6, y0 is -20, which is 20 pixels
            // above it.
            g.y0 = static_cast<f32>(c.yoffset - charset_base_);
            g.x1 = g.x0 + static_cast<f32>(c.width);
            g.y1 = g.y0 + static_cast<f32>(c.height);
            // Texels to fractions of the image: x 64 and width 32 in an image 256 wide give 0.25
            // to 0.375.
            g.u0 = static_cast<f32>(c.x) / static_cast<f32>(w);
            g.v0 = static_cast<f32>(c.y) / static_cast<f32>(h);
            g.u1 = static_cast<f32>(c.x + c.width) / static_cast<f32>(w);
            g.v1 = static_cast<f32>(c.y + c.height) / static_cast<f32>(h);
            g.has_quad = true;
        }
        // When an id is repeated, the last line replaces the earlier ones.
        set.glyphs[c.id] = g;
    }
    // The amounts are already in pixels, so they take no scale, unlike the design units of a
    // TrueType font.
    for (const CharsetKerning& k : charset_kerning_)
        set.kerning[u64{k.first} << 32 | k.second] = static_cast<f32>(k.amount);
    glyphs_ = std::move(set);
}

// Loads the description alone. The image it names is a second step: the caller can ask
// bm_get_charset_image_filename for the name and must then use one of the texture loaders.
bool Font::bm_load_charset(const char* file) {
    journal("font.bm_load_charset " + std::string(file ? file : "(null)"));
    std::vector<u8> bytes;
    if (!read_file("bm_load_charset", file, &bytes)) return false;
    if (bytes.size() > kMaxDescriptionBytes) return TDC_FAIL("bm_load_charset: %s is too large", file);
    std::string error;
    if (!parse_charset(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &error))
        return TDC_FAIL("bm_load_charset: %s: %s", file, error.c_str());
    return true;
}

// The text needs no terminating zero, as size bounds the reading, and it may be freed after the
// call because the numbers and the image name are copied out.
bool Font::bm_load_charset_from_memory(const char* text, u64 size) {
    journal("font.bm_load_charset_from_memory " + std::to_string(size));
    if (!text || size == 0) return TDC_FAIL("bm_load_charset_from_memory: no description");
    if (size > kMaxDescriptionBytes)
        return TDC_FAIL("bm_load_charset_from_memory: a description of %llu bytes is too large",
                        static_cast<unsigned long long>(size));
    std::string error;
    if (!parse_charset(text, static_cast<size_t>(size), &error))
        return TDC_FAIL("bm_load_charset_from_memory: %s", error.c_str());
    return true;
}

// Gives the name as the description writes it, with no directory added. The pointer holds only
// until image_file_ changes, so a caller that loads another description must copy it first.
const char* Font::bm_get_charset_image_filename() const {
    return !truetype_ && !image_file_.empty() ? image_file_.c_str() : nullptr;
}

// The common end of both texture loaders. A description must be loaded first, since the image
// alone says nothing about where its characters are. The pixels are copied, so the decoded image
// can be released afterwards.
bool Font::set_charset_image(Renderer* renderer, const Texture& image, const char* operation,
                             const char* source) {
    if (truetype_ || charset_chars_.empty())
        return TDC_FAIL("%s: no charset description is loaded", operation);
    drop_gpu_copy(renderer);
    if (!atlas_) {
        // The texture is given up through release, so the shared pointer needs its own deleter.
        atlas_ = std::shared_ptr<Texture>(new Texture, [](Texture* t) { t->release(); });
        atlas_->set_name("font charset");
    }
    const u8* pixels = image.get_pixels();
    atlas_->set_rgba8_image(image.get_width(), image.get_height(),
                            std::vector<u8>(pixels, pixels + image.get_data_size()));
    atlas_->set_filename(source);
    // Set before the rebuild, which reads it to decide whether the glyphs get quads.
    image_loaded_ = true;
    build_charset_glyphs();
    return true;
}

namespace {
using Decoded = std::unique_ptr<Texture, void (*)(Texture*)>;
// A temporary texture used as the decoder. Its owner releases it on each way out of the loaders,
// failures included.
Decoded decoded_image() {
    return Decoded(new Texture, [](Texture* t) { t->release(); });
}
}  // namespace

// Decoding goes into the temporary, so a file that does not decode leaves the font's current atlas
// alone.
bool Font::bm_load_charset_texture(Renderer* renderer, const char* file) {
    journal("font.bm_load_charset_texture " + std::string(file ? file : "(null)"));
    if (!file || !*file) return TDC_FAIL("bm_load_charset_texture: no file name");
    Decoded image = decoded_image();
    if (!image->load_from_file(file))
        return TDC_FAIL("bm_load_charset_texture: %s: %s", file, image->last_error().c_str());
    return set_charset_image(renderer, *image, "bm_load_charset_texture", file);
}

bool Font::bm_load_charset_texture_from_memory(Renderer* renderer, const void* data, u64 size) {
    journal("font.bm_load_charset_texture_from_memory " + std::to_string(size));
    if (!data || size == 0) return TDC_FAIL("bm_load_charset_texture_from_memory: no image");
    Decoded image = decoded_image();
    if (!image->load_from_memory(data, static_cast<size_t>(size)))
        return TDC_FAIL("bm_load_charset_texture_from_memory: %s", image->last_error().c_str());
    // There is no file here, so the word memory takes the place of a name on the atlas.
    return set_charset_image(renderer, *image, "bm_load_charset_texture_from_memory", "memory");
}

}  // namespace tdc
