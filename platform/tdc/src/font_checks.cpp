// The offsets inside a TrueType font's tables that stb_truetype follows without checking, checked
// against the bytes before it is given them (tdc/font_atlas.h).

#include <unordered_set>

#include "tdc/font_atlas.h"

namespace tdc {

namespace {

// Walks the raw bytes of a font and answers whether the offsets and counts in it stay inside their
// tables, so that a later reader can follow them unchecked. Both entry points at the end start
// from the table directory; the glyph check then builds a Checker and must see its tables() pass
// first, because that call fills the table ranges, glyph count and cmap fields which the glyph
// lookups read. After that it resolves each requested code point through the cmap and walks the
// outline it lands on, components included. One set of glyphs already passed is shared across the
// whole run.
constexpr u32 kMaxComponentDepth = 8;

// TrueType stores its numbers big-endian: 01 F4 reads as 500. Up to four bytes fit the result, and
// the caller must already know that they exist.
u32 be(const u8* at, int bytes) {
    u32 v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | at[i];
    return v;
}

// A span counted from the start of the font. `found` tells a table that is absent from one that is
// present with length 0.
struct Range {
    size_t offset = 0, length = 0;
    bool found = false;
};

// Borrows the font's bytes without owning them or knowing their size, so holds() has to come
// before a read().
class FontView {
public:
    explicit FontView(const u8* font) : font_(font) {}

    // The directory was checked by truetype_tables_within.
    Range table(const char tag[4]) const {
        // Directory entries follow a 12-byte header at 16 bytes each: tag, checksum, offset,
        // length. The first entry with the tag wins.
        const size_t tables = be(font_ + 4, 2);
        for (size_t i = 0; i < tables; ++i) {
            const u8* entry = font_ + 12 + i * 16;
            if (entry[0] == tag[0] && entry[1] == tag[1] && entry[2] == tag[2] && entry[3] == tag[3])
                return {be(entry + 8, 4), be(entry + 12, 4), true};
        }
        return {};
    }
    // Whether `length` bytes from `at` (relative to the range) lie in the range.
    static bool holds(const Range& r, size_t at, size_t length) {
        // Written as a subtraction because `at + length` could wrap for huge values. In a range of
        // 10, 2 bytes at 8 fit, 3 do not, and 0 bytes at 10 do.
        return at <= r.length && length <= r.length - at;
    }
    u32 read(const Range& r, size_t at, int bytes) const { return be(font_ + r.offset + at, bytes); }

private:
    const u8* font_;
};

class Checker {
public:
    explicit Checker(const u8* font) : view_(font) {}

    bool tables() {
        const Range head = view_.table("head"), maxp = view_.table("maxp"), hhea = view_.table("hhea");
        hmtx_ = view_.table("hmtx");
        loca_ = view_.table("loca");
        glyf_ = view_.table("glyf");
        cmap_ = view_.table("cmap");
        if (!head.found || !maxp.found || !hhea.found || !hmtx_.found || !loca_.found || !glyf_.found ||
            !cmap_.found)
            return false;
        // These sizes cover the fields read below, the last being bytes 50-51 of head, 4-5 of maxp
        // and 34-35 of hhea.
        if (!FontView::holds(head, 0, 54) || !FontView::holds(maxp, 0, 6) || !FontView::holds(hhea, 0, 36))
            return false;
        // Chooses 2-byte or 4-byte loca entries for the rest of the checks; values other than 0
        // and 1 are refused.
        loca_long_ = view_.read(head, 50, 2);
        if (loca_long_ > 1) return false;
        glyphs_ = view_.read(maxp, 4, 2);
        // The pixel scale divides by ascent minus descent: 0 or less makes every point infinite.
        const i32 ascent = static_cast<i16>(view_.read(hhea, 4, 2)),
                  descent = static_cast<i16>(view_.read(hhea, 6, 2));
        // The casts to i16 matter since descent is normally negative: 0xFE0C is -500, so an ascent
        // of 1900 gives 2400.
        if (ascent - descent <= 0) return false;
        const u32 long_metrics = view_.read(hhea, 34, 2);
        if (glyphs_ == 0 || long_metrics == 0 || long_metrics > glyphs_) return false;
        // Glyphs with a full metric take 4 bytes and the others 2: 10 glyphs with 4 full metrics
        // need 16 + 12 = 28. The line above keeps the subtraction from wrapping.
        if (!FontView::holds(hmtx_, 0, size_t{4} * long_metrics + size_t{2} * (glyphs_ - long_metrics)))
            return false;
        const size_t entry = loca_long_ ? 4 : 2;
        // One entry more than there are glyphs, since a glyph ends where the next one begins.
        if (!FontView::holds(loca_, 0, (size_t{glyphs_} + 1) * entry)) return false;
        for (u32 g = 0; g <= glyphs_; ++g) {
            const size_t at = glyph_offset(g);
            if (at > glyf_.length) return false;
            // Offsets may repeat, which marks an empty glyph, but not fall: glyph() takes end
            // minus begin as an unsigned length.
            if (g > 0 && glyph_offset(g - 1) > at) return false;
        }
        return cmap();
    }

    // The glyph the cmap gives the code point, as stb_truetype looks it up; 0 for none.
    u32 glyph_of(u32 cp) const {
        const size_t m = map_;
        switch (format_) {
            case 0:
                // cmap() has refused a length below 6, so the subtraction cannot wrap. A length of
                // 262 covers codes 0 to 255.
                return cp < map_length_ - 6 ? view_.read(cmap_, m + 6 + cp, 1) : 0;
            case 6: {
                const u32 first = view_.read(cmap_, m + 6, 2), count = view_.read(cmap_, m + 8, 2);
                // With first 32 and count 95, code 65 reads entry 33, at m + 76.
                return cp >= first && cp < first + count ? view_.read(cmap_, m + 10 + (cp - first) * 2, 2)
                                                         : 0;
            }
            case 4: {
                if (cp > 0xFFFF) return 0;
                // Segments are sorted: the first whose end is not below the code point.
                for (u32 s = 0; s < segments_; ++s) {
                    const u32 end = view_.read(cmap_, m + 14 + s * 2, 2);
                    if (end < cp) continue;
                    // Four parallel arrays of 2-byte values follow the header: ends, starts,
                    // deltas and range offsets, with 2 bytes of padding after the ends.
                    const u32 start = view_.read(cmap_, m + 16 + segments_ * 2 + s * 2, 2);
                    // The code point falls in the gap before this segment.
                    if (cp < start) return 0;
                    const u32 delta = view_.read(cmap_, m + 16 + segments_ * 4 + s * 2, 2);
                    const size_t at = m + 16 + segments_ * 6 + s * 2;
                    const u32 range = view_.read(cmap_, at, 2);
                    // The delta works modulo 65536: code 65 with delta 0xFFE0 gives glyph 33.
                    if (range == 0) return (cp + delta) & 0xFFFF;
                    // The offset counts from the slot that holds it. format4() has checked the
                    // slots for the whole segment, so each code from start to end reads inside the
                    // subtable.
                    return view_.read(cmap_, at + range + (cp - start) * 2, 2);
                }
                return 0;
            }
            default: {  // 12 and 13
                const u32 groups = view_.read(cmap_, m + 12, 4);
                for (u32 g = 0; g < groups; ++g) {
                    const size_t at = m + 16 + size_t{g} * 12;
                    const u32 start = view_.read(cmap_, at, 4), end = view_.read(cmap_, at + 4, 4);
                    if (cp < start || cp > end) continue;
                    const u32 glyph = view_.read(cmap_, at + 8, 4);
                    // Format 12 counts up through the group while format 13 gives one glyph to all
                    // of it. For a group starting at 0x1F600 with glyph 500, code 0x1F602 gives
                    // 502 or 500.
                    return format_ == 12 ? glyph + (cp - start) : glyph;
                }
                return 0;
            }
        }
    }

    // A glyph the cmap names: stb_truetype reads its metrics without comparing it with the glyph
    // count (and takes a format-12 glyph past 2^31 as negative), so it must be one of the font's.
    bool mapped_glyph(u32 g) { return g < glyphs_ && glyph(g, 0); }

    // Passes a glyph when its header and outline data fit its loca span, recursing through
    // composite_glyph() for components. Needs tables() to have succeeded.
    bool glyph(u32 g, u32 depth) {
        if (g >= glyphs_) return true;  // a component past the count: stb_truetype reads nothing for it
        if (checked_.count(g)) return true;
        // A glyph is remembered only once it has passed, so one that contains itself is not found
        // above and would recurse without end. Top-level glyphs start at 0, so the ninth nested
        // level is refused.
        if (depth > kMaxComponentDepth) return false;
        const size_t begin = glyph_offset(g), end = glyph_offset(g + 1);
        // An empty span is a glyph with no outline, such as a space, and has no header to read.
        if (begin == end) return remember(g);
        Range r{glyf_.offset + begin, end - begin, true};
        if (r.length < 10) return false;
        // The packer sizes the glyph's rectangle from this box: a reversed one would be negative.
        const auto coord = [&](size_t at) { return static_cast<i16>(view_.read(r, at, 2)); };
        // The 10-byte header holds the contour count, then the box as x min, y min, x max, y max.
        // Equal sides pass.
        if (coord(2) > coord(6) || coord(4) > coord(8)) return false;
        const i32 contours = static_cast<i16>(view_.read(r, 0, 2));
        // A positive count means a simple outline and a negative one a composite; at 0 there is
        // nothing past the header to check.
        if (contours > 0) {
            if (!simple_glyph(r, static_cast<u32>(contours))) return false;
        } else if (contours < 0) {
            if (!composite_glyph(r, depth)) return false;
        }
        return remember(g);
    }

private:
    bool remember(u32 g) {
        checked_.insert(g);
        return true;
    }
    // Relative to glyf. The short form stores half the offset: 0x0100 means byte 512. `g` may
    // equal the glyph count, to get the end of the last glyph.
    size_t glyph_offset(u32 g) const {
        return loca_long_ ? view_.read(loca_, size_t{g} * 4, 4)
                          : size_t{view_.read(loca_, size_t{g} * 2, 2)} * 2;
    }

    bool cmap() {
        if (!FontView::holds(cmap_, 0, 4)) return false;
        const u32 records = view_.read(cmap_, 2, 2);
        if (!FontView::holds(cmap_, 4, size_t{records} * 8)) return false;
        // stb_truetype takes the last Unicode record.
        bool found = false;
        for (u32 i = 0; i < records; ++i) {
            const size_t at = 4 + size_t{i} * 8;
            const u32 platform = view_.read(cmap_, at, 2), encoding = view_.read(cmap_, at + 2, 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                map_ = view_.read(cmap_, at + 4, 4);
                found = true;
            }
        }
        // Eight bytes reach the end of the length field in both header layouts read below. Offset
        // 0 would point back at the cmap's own header.
        if (!found || map_ == 0 || !FontView::holds(cmap_, map_, 8)) return false;
        format_ = view_.read(cmap_, map_, 2);
        const size_t m = map_;
        switch (format_) {
            case 0:
            case 4:
            case 6:
                map_length_ = view_.read(cmap_, m + 2, 2);
                break;
            case 12:
            case 13:
                if (!FontView::holds(cmap_, m, 16)) return false;
                map_length_ = view_.read(cmap_, m + 4, 4);
                break;
            default:
                return false;
        }
        if (!FontView::holds(cmap_, m, map_length_)) return false;
        // Narrowed to the subtable's declared length, so its arrays must fit there and not merely
        // somewhere in the cmap.
        Range sub{cmap_.offset + m, map_length_, true};
        switch (format_) {
            case 0:
                return map_length_ >= 6;
            case 6:
                return FontView::holds(sub, 0, 10) &&
                       FontView::holds(sub, 10, size_t{view_.read(sub, 8, 2)} * 2);
            case 12:
            case 13:
                // Widened before multiplying, as a 32-bit group count times 12 can overflow u32.
                return FontView::holds(sub, 16, size_t{view_.read(sub, 12, 4)} * 12);
            default:
                return format4(sub);
        }
    }

    // stb_truetype's binary search follows the header's own search values, and asserts that the
    // segment it lands on ends at or after the code point: the standard values and sorted ends
    // keep both true.
    bool format4(const Range& sub) {
        if (!FontView::holds(sub, 0, 14)) return false;
        // The header stores twice the segment count, and likewise doubles the search range and
        // shift.
        segments_ = view_.read(sub, 6, 2) >> 1;
        const u32 search = view_.read(sub, 8, 2) >> 1, selector = view_.read(sub, 10, 2),
                  shift = view_.read(sub, 12, 2) >> 1;
        if (segments_ == 0 || !FontView::holds(sub, 14, size_t{segments_} * 8 + 2)) return false;
        // For 39 segments the values are selector 5, search 32 and shift 7. The limit of 15 is
        // tested first, which keeps the bit shift defined.
        if (selector > 15 || search != (1u << selector) || search > segments_ || shift != segments_ - search)
            return false;
        u32 last = 0;
        for (u32 s = 0; s < segments_; ++s) {
            const u32 end = view_.read(sub, 14 + s * 2, 2);
            if (s > 0 && end <= last) return false;
            last = end;
            const u32 start = view_.read(sub, 16 + segments_ * 2 + s * 2, 2);
            const size_t at = 16 + size_t{segments_} * 6 + s * 2;
            const u32 range = view_.read(sub, at, 2);
            // Needs room for one glyph number per code in the segment. A segment whose end is
            // below its start matches no code, so its offset is not followed.
            if (range != 0 && end >= start && !FontView::holds(sub, at + range, size_t{end - start + 1} * 2))
                return false;
        }
        // A last end of 0xFFFF gives each 16-bit code point a segment that ends at or after it.
        return last == 0xFFFF;
    }

    bool simple_glyph(const Range& r, u32 contours) {
        size_t at = 10;
        if (!FontView::holds(r, at, size_t{contours} * 2 + 2)) return false;
        u32 points = 0, last_start = 0;
        for (u32 c = 0; c < contours; ++c) {
            // Each entry is the index of a contour's last point, so adding 1 gives the running
            // total: ends 3 and 7 mean 4 and then 8 points.
            const u32 end = view_.read(r, at + c * 2, 2) + 1;
            if (end <= points) return false;  // ends must rise
            last_start = points;
            points = end;
        }
        at += size_t{contours} * 2;
        const size_t instructions = view_.read(r, at, 2);
        at += 2;
        if (!FontView::holds(r, at, instructions)) return false;
        at += instructions;
        // Flags with their repeats, then the two coordinate arrays they size.
        size_t xs = 0, ys = 0;
        // Kept outside the loop because the test after it needs the flag of the last point.
        u32 flags = 0;
        for (u32 p = 0; p < points;) {
            if (!FontView::holds(r, at, 1)) return false;
            flags = view_.read(r, at++, 1);
            u32 repeat = 1;
            // Bit 8 says the next byte counts further points with the same flag: 0x09 followed by
            // 3 describes 4 points.
            if (flags & 8) {
                if (!FontView::holds(r, at, 1)) return false;
                repeat += view_.read(r, at++, 1);
            }
            // A coordinate takes one byte if its short bit is set, none if it repeats the previous
            // value, and otherwise two. Flag 0x01 therefore costs 2 bytes for x and 2 for y.
            const size_t x = (flags & 2) ? 1 : ((flags & 16) ? 0 : 2);
            const size_t y = (flags & 4) ? 1 : ((flags & 32) ? 0 : 2);
            if (repeat > points - p) repeat = points - p;  // stb_truetype stops at the last point
            xs += x * repeat;
            ys += y * repeat;
            p += repeat;
        }
        // A contour that starts off the curve makes stb_truetype read the point after its first:
        // past its points when the last contour is that one point alone.
        if (last_start == points - 1 && !(flags & 1)) return false;
        return FontView::holds(r, at, xs + ys);
    }

    // Steps through the component records until one lacks the continuation bit 0x20. Each round
    // moves `at` on by at least 6 bytes, so the range's end stops a list that never finishes.
    bool composite_glyph(const Range& r, u32 depth) {
        size_t at = 10;
        for (;;) {
            if (!FontView::holds(r, at, 4)) return false;
            const u32 flags = view_.read(r, at, 2), component = view_.read(r, at + 2, 2);
            at += 4;
            if (!(flags & 2)) return false;  // point matching: stb_truetype asserts
            // Bit 1 makes the two offsets words rather than bytes; a scale of one, two or four
            // 2-byte values may follow. Flags 0x0023 take 4 + 4 bytes, moving `at` from 10 to 18.
            at += (flags & 1) ? 4 : 2;
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!FontView::holds(r, 0, at)) return false;
            if (!glyph(component, depth + 1)) return false;
            if (!(flags & 0x20)) return true;
        }
    }

    FontView view_;
    Range hmtx_, loca_, glyf_, cmap_;
    u32 loca_long_ = 0, glyphs_ = 0;
    // map_ counts from the start of the cmap table, not of the font.
    size_t map_ = 0, map_length_ = 0;
    u32 format_ = 0, segments_ = 0;
    std::unordered_set<u32> checked_;
};

}  // namespace

// Passes when the header, the directory and the span of each table lie within `size`. Table
// contents are not looked at.
bool truetype_tables_within(const u8* font, size_t size) {
    if (!font) return false;
    if (size < 12) return false;
    const u32 tag = be(font, 4);
    if (tag != 0x00010000u && tag != 0x74727565u /* "true" */ && tag != 0x4f54544fu /* "OTTO" */)
        return false;
    const size_t tables = be(font + 4, 2);
    if (tables == 0 || 12 + tables * 16 > size) return false;
    for (size_t i = 0; i < tables; ++i) {
        const u8* entry = font + 12 + i * 16;
        const size_t offset = be(entry + 8, 4), length = be(entry + 12, 4);
        if (offset > size || length > size - offset) return false;
    }
    return true;
}

bool truetype_glyphs_within(const u8* font, size_t size, u32 first, u32 count) {
    if (!truetype_tables_within(font, size)) return false;
    // `first` is bounded before it is subtracted, so the difference cannot wrap and first + i
    // stays within the last code point.
    if (count > kMaxFontRangeChars || first > kMaxCodePoint || count > kMaxCodePoint + 1 - first)
        return false;
    Checker check(font);  // within the size by truetype_tables_within
    if (!check.tables()) return false;
    // glyph_of() answers 0 for code points without a glyph, so this one is checked even when
    // `count` is 0.
    if (!check.glyph(0, 0)) return false;
    for (u32 i = 0; i < count; ++i)
        if (!check.mapped_glyph(check.glyph_of(first + i))) return false;
    return true;
}

}  // namespace tdc
