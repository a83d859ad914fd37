// The colour text editor's model: lines, cursor, selection and the edits on them, the languages'
// words and the palettes, and colouring by words. No GUI here.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string_view>

#include "tdc/clipboard.h"
#include "tdc/imgui_editors.h"

namespace tdc::imgui {

namespace {

// One row of what colour_line works from. A null comment mark or a false flag switches the
// matching step off, so a language can be added as data alone if its strings, numbers and words
// have the shared shape. The comment marks are compared byte for byte; case_blind reaches the
// keywords only.
struct Language {
    const char* name;
    // keyword() walks this list from space to space, and an empty list makes colour_line leave
    // numbers, strings, words and punctuation in the default colour.
    const char* keywords;      // separated by single spaces
    const char* line_comment;  // null: none
    const char* block_open;    // null: none
    // Must be set whenever block_open is, because colour_line searches for it and takes its length
    // as soon as a block comment is open.
    const char* block_close;
    bool preprocessor;   // '#' at a line's start
    bool quote_is_char;  // '\'' opens a character literal, not a string
    bool case_blind;     // keywords compared without case
};

// TextEditorModel::language is an index into this table and text_model_make starts at 1, so
// inserting or moving rows changes the language a new editor gets.
const Language kLanguages[] = {
    {"none", "", nullptr, nullptr, nullptr, false, false, false},
    {"lua",
     "and break do else elseif end false for function goto if in local nil not or repeat return "
     "then true until while",
     "--", "--[[", "]]", false, false, false},
    {"glsl",
     "attribute const uniform varying buffer shared layout centroid flat smooth break continue "
     "do for while switch case default if else in out inout float int uint void bool true false "
     "discard return mat2 mat3 mat4 vec2 vec3 vec4 ivec2 ivec3 ivec4 uvec2 uvec3 uvec4 bvec2 "
     "bvec3 bvec4 sampler2D sampler3D samplerCube sampler2DArray image2D struct precision highp "
     "mediump lowp double dvec2 dvec3 dvec4",
     "//", "/*", "*/", true, true, false},
    {"hlsl",
     "break cbuffer const continue discard do else extern false for if in inline inout out "
     "return register sampler SamplerState static struct switch case default tbuffer Texture2D "
     "Texture3D TextureCube true typedef uniform void while float float2 float3 float4 float4x4 "
     "float3x3 int int2 int3 int4 uint uint2 uint3 uint4 bool half half2 half3 half4 matrix "
     "vector RWTexture2D StructuredBuffer RWStructuredBuffer groupshared",
     "//", "/*", "*/", true, true, false},
    {"c",
     "auto break case char const continue default do double else enum extern float for goto if "
     "inline int long register restrict return short signed sizeof static struct switch typedef "
     "union unsigned void volatile while _Bool",
     "//", "/*", "*/", true, true, false},
    {"cpp",
     "alignas alignof auto bool break case catch char class const constexpr const_cast continue "
     "decltype default delete do double dynamic_cast else enum explicit export extern false "
     "float for friend goto if inline int long mutable namespace new noexcept nullptr operator "
     "private protected public return short signed sizeof static static_assert static_cast "
     "struct switch template this throw true try typedef typename union unsigned using virtual "
     "void volatile while override final concept requires co_await co_return",
     "//", "/*", "*/", true, true, false},
    {"sql",
     "select from where insert into values update set delete create table drop alter index on "
     "and or not null is in like order by group having limit offset join left right inner outer "
     "as distinct primary key integer text real blob begin commit rollback transaction union "
     "case when then else end exists default unique references",
     "--", "/*", "*/", false, false, true},
};

// A name's place is its TextColor value, because text_color_index casts the index it finds. The
// assertion below compares the counts alone: two swapped names would still compile and answer for
// each other's colour.
const char* const kColourNames[] = {
    "default",    "keyword", "number",     "string", "char_literal", "punctuation", "preprocessor",
    "identifier", "comment", "background", "cursor", "selection",    "line_number", "current_line"};
static_assert(sizeof(kColourNames) / sizeof(kColourNames[0]) == static_cast<size_t>(TextColor::count));

// The colours stand in the order of TextColor, the same order as kColourNames, since a palette is
// indexed by that value. The twelfth, for example, is the selection.
struct NamedPalette {
    const char* name;
    TextPalette colours;
};

// Splits a 0xRRGGBB number into parts from 0 to 1. The shift binds tighter than the mask, so
// 0x569cd6 gives 0x56, 0x9c and 0xd6, or about 0.34, 0.61 and 0.84.
constexpr std::array<f32, 4> rgb(u32 hex, f32 alpha = 1.0f) {
    return {static_cast<f32>(hex >> 16 & 255) / 255.0f, static_cast<f32>(hex >> 8 & 255) / 255.0f,
            static_cast<f32>(hex & 255) / 255.0f, alpha};
}

// The selection and the current line have an alpha below 1 because they are filled rectangles laid
// over the background, which should still show through. The first row is the palette of a new
// editor.
const NamedPalette kPalettes[] = {
    {"dark",
     {rgb(0xdcdcdc), rgb(0x569cd6), rgb(0xb5cea8), rgb(0xd69d85), rgb(0xe0a070), rgb(0xffffff), rgb(0x9b9b9b),
      rgb(0xaaaaaa), rgb(0x57a64a), rgb(0x1e1e1e), rgb(0xe0e0e0), rgb(0x264f78, 0.8f), rgb(0x2b91af),
      rgb(0x303030, 0.6f)}},
    {"light",
     {rgb(0x202020), rgb(0x0000ff), rgb(0x098658), rgb(0xa31515), rgb(0x704000), rgb(0x000000), rgb(0x808080),
      rgb(0x404040), rgb(0x008000), rgb(0xffffff), rgb(0x000000), rgb(0xadd6ff, 0.8f), rgb(0x237893),
      rgb(0xe8e8e8, 0.6f)}},
    {"retro_blue",
     {rgb(0xffff00), rgb(0x00ffff), rgb(0x00ff00), rgb(0x008080), rgb(0x00ff80), rgb(0xffffff), rgb(0x00ff00),
      rgb(0xffff00), rgb(0x808080), rgb(0x000080), rgb(0xff8000), rgb(0x00ffff, 0.4f), rgb(0x008080),
      rgb(0x000000, 0.25f)}},
};

// A null first argument, which may come straight from a caller, matches nothing. The second must
// not be null; it is a literal or a table's name.
bool same(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

int line_count(const TextEditorModel& m) { return static_cast<int>(m.lines.size()); }
// The length is in bytes, as columns are throughout the model, and the line must be a valid index.
int line_length(const TextEditorModel& m, int line) {
    return static_cast<int>(m.lines[static_cast<size_t>(line)].size());
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx. For the two bytes c3 a9 the
// first gives false and the second true, so skipping such bytes moves by whole characters.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Brings any position into the text. The line is settled first because the column's limit depends
// on it, and the model must hold at least one line or the upper bound would be -1. A column equal
// to the length is kept: it is the place after the last character.
TextPos clamp(const TextEditorModel& m, TextPos p) {
    p.line = std::clamp(p.line, 0, line_count(m) - 1);
    p.column = std::clamp(p.column, 0, line_length(m, p.line));
    const std::string& l = m.lines[static_cast<size_t>(p.line)];
    // A column inside a character goes back to its first byte, so that no later cut splits it. In
    // a line of the bytes c3 a9, column 1 becomes 0 while column 2, the end, stays.
    while (p.column > 0 && p.column < static_cast<int>(l.size()) &&
           continuation(l[static_cast<size_t>(p.column)]))
        --p.column;
    return p;
}

// A strict order: equal positions are not before each other, so callers have to treat an empty
// selection on their own.
bool before(TextPos a, TextPos b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }

// Must follow each change of the lines. The view clears the first flag when it draws, and
// rebuild_colouring clears the second once the comment states are worked out again.
void edited(TextEditorModel& m) {
    m.changed = true;
    m.colouring_stale = true;
}

// The text between two positions, first before last.
std::string between(const TextEditorModel& m, TextPos a, TextPos b) {
    // Within one line the count is the difference of the columns. Across lines, the end of the
    // first, the whole lines between and the start of the last are joined by newlines: "ab", "cd",
    // "ef" from {0,1} to {2,1} gives "b\ncd\ne".
    if (a.line == b.line)
        return m.lines[static_cast<size_t>(a.line)].substr(static_cast<size_t>(a.column),
                                                           static_cast<size_t>(b.column - a.column));
    std::string out = m.lines[static_cast<size_t>(a.line)].substr(static_cast<size_t>(a.column));
    for (int l = a.line + 1; l < b.line; ++l) {
        out.push_back('\n');
        out += m.lines[static_cast<size_t>(l)];
    }
    out.push_back('\n');
    out.append(m.lines[static_cast<size_t>(b.line)], 0, static_cast<size_t>(b.column));
    return out;
}

// Removes the text from a up to b, where b must not lie before a, and leaves the cursor at a with
// no selection. What followed b is joined to what preceded a, which is also how two lines become
// one.
void erase(TextEditorModel& m, TextPos a, TextPos b) {
    std::string& first = m.lines[static_cast<size_t>(a.line)];
    // A copy taken before the resize: when both positions are on one line, the resize would cut
    // this tail off.
    const std::string tail = m.lines[static_cast<size_t>(b.line)].substr(static_cast<size_t>(b.column));
    first.resize(static_cast<size_t>(a.column));
    first += tail;
    // Drops the lines after a's up to and including b's, an empty range when they are the same
    // line. The reference to the first line stays valid, as it lies before the erased part.
    m.lines.erase(m.lines.begin() + a.line + 1, m.lines.begin() + b.line + 1);
    m.cursor = m.anchor = a;
    edited(m);
}

}  // namespace

// The length text_get would give, counted without building the string: a newline between lines and
// none after the last, so "ab" and "c" make 4. It relies on there being at least one line, because
// the subtraction is unsigned; an empty text is one empty line.
size_t text_bytes(const TextEditorModel& m) {
    size_t n = m.lines.size() - 1;
    for (const std::string& l : m.lines) n += l.size();
    return n;
}

namespace {

// The cast matters because isalnum is undefined for negative values, which bytes above 127 have
// where char is signed.
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Compares the word with the list's entries in turn. The sizes are compared first, so "int" does
// not match "int2", and the loop over the letters never reads past either word.
bool keyword(const Language& lang, std::string_view word) {
    std::string_view words(lang.keywords);
    while (!words.empty()) {
        const size_t space = words.find(' ');
        const std::string_view k = words.substr(0, space);
        if (k.size() == word.size()) {
            bool equal = true;
            for (size_t i = 0; i < k.size() && equal; ++i)
                equal = lang.case_blind ? std::tolower(static_cast<unsigned char>(k[i])) ==
                                              std::tolower(static_cast<unsigned char>(word[i]))
                                        : k[i] == word[i];
            if (equal) return true;
        }
        // The last word has no space after it. Going on would add 1 to npos, which gives 0, remove
        // nothing and loop for ever on that word.
        if (space == std::string_view::npos) break;
        words.remove_prefix(space + 1);
    }
    return false;
}

// A null mark matches nowhere, which is how a language without such comments passes through. Near
// the line's end compare sees just the bytes left, so a mark cut short does not match; at must not
// exceed the size.
bool starts(const std::string& s, size_t at, const char* with) {
    return with && s.compare(at, std::strlen(with), with) == 0;
}

// Colours one line from its start state; answers whether it ends inside a block comment.
bool colour_line(const Language& lang, const std::string& s, bool in_comment, std::vector<TextColor>* out) {
    // Without an out the same walk runs for its answer alone, as rebuild_colouring needs. With
    // one, each byte starts in the default colour and keeps it unless painted below.
    if (out) out->assign(s.size(), TextColor::default_text);
    const auto paint = [&](size_t from, size_t to, TextColor c) {
        if (out) std::fill(out->begin() + static_cast<long>(from), out->begin() + static_cast<long>(to), c);
    };
    size_t i = 0;
    const size_t n = s.size();
    // A line that begins inside a block comment has no directive, even if its first character is
    // '#'.
    if (!in_comment && lang.preprocessor) {
        // Blanks may stand before the '#'. In "#define X 1 // note" the directive is painted from
        // 0 to 12, and the loop below goes on from there and paints the rest as a comment.
        size_t first = s.find_first_not_of(" \t");
        if (first != std::string::npos && s[first] == '#') {
            // The directive to a line comment that follows it.
            size_t end = lang.line_comment ? s.find(lang.line_comment, first) : std::string::npos;
            if (end == std::string::npos) end = n;
            paint(first, end, TextColor::preprocessor);
            i = end;
        }
    }
    while (i < n) {
        // Handled before all else, since inside a comment quotes and comment openings mean
        // nothing. Without a close the rest of the line is comment and in_comment stays true,
        // which is the state the next line starts from.
        if (in_comment) {
            const size_t close = s.find(lang.block_close, i);
            const size_t end = close == std::string::npos ? n : close + std::strlen(lang.block_close);
            paint(i, end, TextColor::comment);
            if (close != std::string::npos) in_comment = false;
            i = end;
            continue;
        }
        const char c = s[i];
        // Must be tried before the line comment: Lua's "--[[" begins with its "--" and would
        // otherwise be taken for a comment of one line.
        if (starts(s, i, lang.block_open)) {
            in_comment = true;
            paint(i, i + std::strlen(lang.block_open), TextColor::comment);
            i += std::strlen(lang.block_open);
            continue;
        }
        if (starts(s, i, lang.line_comment)) {
            paint(i, n, TextColor::comment);
            break;
        }
        // With no keywords the text is treated as plain: the walk goes on just to look for comment
        // marks.
        if (!*lang.keywords) {
            ++i;
            continue;
        }
        // A string ends at the same quote that opened it, or at the line's end, for no string
        // state is carried to the next line. A backslash skips the character after it: in "a\"b"
        // the index goes 1, 2, 4, 5 and stops at the last quote.
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != c) j += s[j] == '\\' ? 2 : 1;
            // Takes in the closing quote. The limit is needed for an unclosed string, and for a
            // backslash at the end of the line, whose double step leaves j at n + 1.
            j = std::min(j + 1, n);
            paint(i, j, c == '\'' && lang.quote_is_char ? TextColor::char_literal : TextColor::string);
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // Letters, digits, underscores and dots all continue a number, so 0x1F and 1.5f are
            // one piece. A sign is not included: 1e-5 is a number, a punctuation mark and another
            // number.
            size_t j = i + 1;
            while (j < n && (word_char(s[j]) || s[j] == '.')) ++j;
            paint(i, j, TextColor::number);
            i = j;
        } else if (word_char(c)) {
            // The whole word is gathered before it is looked up, so that "format" is not coloured
            // as "for". Digits were tried earlier, so a word here starts with a letter or an
            // underscore.
            size_t j = i + 1;
            while (j < n && word_char(s[j])) ++j;
            paint(i, j,
                  keyword(lang, std::string_view(s).substr(i, j - i)) ? TextColor::keyword
                                                                      : TextColor::identifier);
            i = j;
        } else if (std::ispunct(static_cast<unsigned char>(c))) {
            paint(i, i + 1, TextColor::punctuation);
            ++i;
        } else {
            ++i;
        }
    }
    return in_comment;
}

void rebuild_colouring(TextEditorModel& m) {
    if (!m.colouring_stale) return;
    const Language& lang = kLanguages[m.language];
    m.starts_in_comment.assign(m.lines.size(), 0);
    bool in = false;
    for (size_t l = 0; l < m.lines.size(); ++l) {
        m.starts_in_comment[l] = in ? 1 : 0;
        // The null asks for the state at the line's end alone. Without block comments in the
        // language the state cannot change, so the lines are not walked at all.
        if (lang.block_open) in = colour_line(lang, m.lines[l], in, nullptr);
    }
    m.colouring_stale = false;
}

}  // namespace

// Row 1 of kLanguages and row 0 of kPalettes are the defaults; both have to stay within their
// tables.
TextEditorModel text_model_make() {
    TextEditorModel m;
    m.language = 1;
    m.palette = kPalettes[0].colours;
    return m;
}

// Replaces the whole text, also in a read-only editor, since that flag stops the editing functions
// and not this one. A null text counts as an empty one. A text over the limit is refused before
// the model is touched.
bool text_set(TextEditorModel& m, const char* text) {
    // Looks one byte past the limit and no further: a result of kMaxEditorText + 1 means too long,
    // without walking the rest of a huge string.
    const size_t n = text ? strnlen(text, kMaxEditorText + 1) : 0;
    if (n > kMaxEditorText) return false;
    std::vector<std::string> lines;
    const std::string_view all(text ? text : "", n);
    size_t from = 0;
    while (true) {
        const size_t end = all.find('\n', from);
        std::string_view line =
            all.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        // A '\r' goes only when a newline follows it, so "a\r\nb\r" becomes "a" and "b\r".
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Leaving after the piece is stored keeps the last line even when it is empty: "a\n" makes
        // two lines, and an empty text makes one.
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    m.lines.swap(lines);
    // The cursor keeps its place as far as the new text allows, and the selection is dropped, as
    // its anchor could lie outside the new lines. This has to come after the swap.
    m.cursor = m.anchor = clamp(m, m.cursor);
    edited(m);
    return true;
}

// Lines are joined with a bare newline, so a text set with "\r\n" comes back with "\n". The size
// is known beforehand, which saves growing the string on the way.
std::string text_get(const TextEditorModel& m) {
    std::string out;
    out.reserve(text_bytes(m));
    for (size_t l = 0; l < m.lines.size(); ++l) {
        if (l) out.push_back('\n');
        out += m.lines[l];
    }
    return out;
}

bool text_has_selection(const TextEditorModel& m) { return !(m.cursor == m.anchor); }

// The cursor lies before the anchor when the selection was made backwards, while between() needs
// its ends in order.
std::string text_selected(const TextEditorModel& m) {
    if (!text_has_selection(m)) return {};
    return before(m.anchor, m.cursor) ? between(m, m.anchor, m.cursor) : between(m, m.cursor, m.anchor);
}

// False means that nothing was removed, either because the editor is read-only or because nothing
// is selected. Callers that only want the selection gone may ignore it.
bool text_delete_selection(TextEditorModel& m) {
    if (m.read_only || !text_has_selection(m)) return false;
    if (before(m.anchor, m.cursor))
        erase(m, m.anchor, m.cursor);
    else
        erase(m, m.cursor, m.anchor);
    return true;
}

// Replaces the selection with the text, which may hold several lines. Putting "x\ny" at column 2
// of "abcd" leaves "abx" and "ycd", with the cursor after the y.
bool text_insert(TextEditorModel& m, const std::string& text) {
    if (m.read_only) return false;
    // Judged before anything is removed, so a refused text leaves the selection in place. The
    // selected bytes are counted as already gone; a '\r' in the text counts although it is dropped
    // later.
    if (text_bytes(m) - text_selected(m).size() + text.size() > kMaxEditorText) return false;
    text_delete_selection(m);
    // Taken after the deletion, which moves the cursor and removes lines. The reference holds
    // until the insertion into m.lines below, which may move the strings, so it is not used after
    // that.
    std::string& line = m.lines[static_cast<size_t>(m.cursor.line)];
    const std::string tail = line.substr(static_cast<size_t>(m.cursor.column));
    line.resize(static_cast<size_t>(m.cursor.column));
    // The new lines are gathered apart and inserted at once: inserting each on its own would move
    // every line below the cursor again for each line of a large paste.
    std::vector<std::string> added;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            added.emplace_back();
        else
            (added.empty() ? line : added.back()).push_back(c);
    }
    // The line where the inserted text ends: the cursor's own when nothing was added, otherwise
    // the last of the added ones.
    const int at = m.cursor.line + static_cast<int>(added.size());
    m.lines.insert(m.lines.begin() + m.cursor.line + 1, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    // Set before the tail goes back on, so that the line's length is the end of the inserted text
    // and not of the whole line.
    m.cursor = {at, line_length(m, at)};
    m.lines[static_cast<size_t>(at)] += tail;
    m.anchor = m.cursor;
    edited(m);
    return true;
}

// Takes one code point and inserts it as UTF-8. Control characters, 127, surrogates and values
// above 0x10ffff are refused, since they have no place in the text as typed characters.
bool text_type(TextEditorModel& m, u32 c) {
    // A carriage return must be turned into a newline here, because text_insert drops '\r' and the
    // key would do nothing.
    if (c == '\n' || c == '\r') return text_enter(m);
    if (c == '\t') return text_tab(m);
    if (c < 32 || c == 127 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return false;
    std::string s;
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The lead byte carries the top bits and each later byte six more: 0xe9 becomes c3 a9, and
        // 0x20ac, one range up, becomes e2 82 ac.
        s.push_back(static_cast<char>(0xc0 | c >> 6));
        s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xe0 | c >> 12));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3f)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        s.push_back(static_cast<char>(0xf0 | c >> 18));
        s.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3f)));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3f)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
    return text_insert(m, s);
}

bool text_enter(TextEditorModel& m) { return text_insert(m, "\n"); }

// Inserts spaces up to the next multiple of tab_size, not a tab character.
bool text_tab(TextEditorModel& m) {
    if (m.read_only) return false;
    // Goes first because the number of spaces depends on the column the cursor has once the
    // selection is gone.
    text_delete_selection(m);
    // With a tab size of 4, column 5 gives 3 spaces and column 8 a full 4, so at least one is
    // inserted. text_set_property_int keeps the size from being 0, which would break the division.
    const int spaces = m.tab_size - m.cursor.column % m.tab_size;
    return text_insert(m, std::string(static_cast<size_t>(spaces), ' '));
}

// Finds the position one character back and erases up to the cursor. At a line's start that
// position is the end of the line before, so the two lines join; at the very start nothing happens
// and the answer is false.
bool text_backspace(TextEditorModel& m) {
    if (m.read_only) return false;
    if (text_has_selection(m)) return text_delete_selection(m);
    TextPos from = m.cursor;
    if (from.column > 0) {
        const std::string& l = m.lines[static_cast<size_t>(from.line)];
        do --from.column;
        while (from.column > 0 && continuation(l[static_cast<size_t>(from.column)]));
    } else if (from.line > 0) {
        from = {from.line - 1, line_length(m, from.line - 1)};
    } else {
        return false;
    }
    erase(m, from, m.cursor);
    return true;
}

// The mirror of text_backspace: the far end moves on past one whole character, or to the start of
// the next line, which removes the newline between them.
bool text_delete(TextEditorModel& m) {
    if (m.read_only) return false;
    if (text_has_selection(m)) return text_delete_selection(m);
    TextPos to = m.cursor;
    const std::string& l = m.lines[static_cast<size_t>(to.line)];
    if (to.column < static_cast<int>(l.size())) {
        do ++to.column;
        while (to.column < static_cast<int>(l.size()) && continuation(l[static_cast<size_t>(to.column)]));
    } else if (to.line + 1 < line_count(m)) {
        to = {to.line + 1, 0};
    } else {
        return false;
    }
    erase(m, m.cursor, to);
    return true;
}

// Where free positions enter the model: callers may pass any line and column. With select the
// anchor stays put and the selection stretches to the new cursor.
void text_place(TextEditorModel& m, TextPos at, bool select) {
    m.cursor = clamp(m, at);
    if (!select) m.anchor = m.cursor;
}

void text_move(TextEditorModel& m, TextMove move, bool select, int page_lines) {
    TextPos p = m.cursor;
    const std::string& l = m.lines[static_cast<size_t>(p.line)];
    switch (move) {
        case TextMove::left:
            // Without select, a selection collapses to its start, or for the right arrow to its
            // end, and the cursor takes no step beyond that.
            if (!select && text_has_selection(m)) {
                p = before(m.anchor, m.cursor) ? m.anchor : m.cursor;
            } else if (p.column > 0) {
                do --p.column;
                while (p.column > 0 && continuation(l[static_cast<size_t>(p.column)]));
            } else if (p.line > 0) {
                p = {p.line - 1, line_length(m, p.line - 1)};
            }
            break;
        case TextMove::right:
            if (!select && text_has_selection(m)) {
                p = before(m.anchor, m.cursor) ? m.cursor : m.anchor;
            } else if (p.column < static_cast<int>(l.size())) {
                do ++p.column;
                while (p.column < static_cast<int>(l.size()) &&
                       continuation(l[static_cast<size_t>(p.column)]));
            } else if (p.line + 1 < line_count(m)) {
                p = {p.line + 1, 0};
            }
            break;
        case TextMove::up:
            p.line -= 1;
            break;
        case TextMove::down:
            p.line += 1;
            break;
        case TextMove::page_up:
            // A page of zero or fewer lines still moves by one.
            p.line -= std::max(1, page_lines);
            break;
        case TextMove::page_down:
            p.line += std::max(1, page_lines);
            break;
        case TextMove::home:
            p.column = 0;
            break;
        case TextMove::end:
            p.column = static_cast<int>(l.size());
            break;
        case TextMove::top:
            p = {0, 0};
            break;
        case TextMove::bottom:
            p = {line_count(m) - 1, line_length(m, line_count(m) - 1)};
            break;
    }
    text_place(m, p, select);
}

void text_select_all(TextEditorModel& m) {
    m.anchor = {0, 0};
    m.cursor = {line_count(m) - 1, line_length(m, line_count(m) - 1)};
}

// Takes the newline along by ending at the start of the next line, so that cutting removes the
// line itself. The last line has no next one and is selected to its end.
void text_select_line(TextEditorModel& m) {
    const int l = m.cursor.line;
    m.anchor = {l, 0};
    m.cursor = l + 1 < line_count(m) ? TextPos{l + 1, 0} : TextPos{l, line_length(m, l)};
}

void text_clear_selection(TextEditorModel& m) { m.anchor = m.cursor; }

// True for a known word even when there was nothing to do, as in a copy with no selection, which
// leaves the clipboard alone. False stands for an unknown word and also for an edit that was
// refused.
bool text_clipboard_action(TextEditorModel& m, const char* word) {
    if (same(word, "copy")) {
        if (text_has_selection(m)) clipboard::set_text(text_selected(m).c_str());
        return true;
    }
    if (same(word, "cut")) {
        if (!text_has_selection(m)) return true;
        if (m.read_only) return false;
        // Must come before the deletion, after which the selected text is gone.
        clipboard::set_text(text_selected(m).c_str());
        return text_delete_selection(m);
    }
    if (same(word, "paste")) {
        std::string text;
        if (!clipboard::get_text_prefix(&text, kMaxEditorText)) return true;
        return text_insert(m, text);
    }
    if (same(word, "delete")) return !text_has_selection(m) || text_delete_selection(m);
    return false;
}

bool text_selection_action(TextEditorModel& m, const char* word) {
    if (same(word, "select_all"))
        text_select_all(m);
    else if (same(word, "select_line"))
        text_select_line(m);
    else if (same(word, "clear"))
        text_clear_selection(m);
    else
        return false;
    return true;
}

// The kept comment states depend on the language's marks and have to be worked out again. The
// changed flag is left alone because the text is the same.
bool text_set_language(TextEditorModel& m, const char* name) {
    for (size_t i = 0; i < sizeof(kLanguages) / sizeof(kLanguages[0]); ++i)
        if (same(name, kLanguages[i].name)) {
            m.language = static_cast<int>(i);
            m.colouring_stale = true;
            return true;
        }
    return false;
}

// No colouring becomes stale: the model deals in TextColor kinds, and their colours are looked up
// when the text is drawn.
bool text_set_palette(TextEditorModel& m, const char* name) {
    for (const NamedPalette& p : kPalettes)
        if (same(name, p.name)) {
            m.palette = p.colours;
            return true;
        }
    return false;
}

// Turns the name into a pointer to the field, so one assignment serves them all. An unknown or
// null name ends with a null pointer and false.
bool text_set_property_bool(TextEditorModel& m, const char* name, bool value) {
    bool* field = same(name, "read_only")           ? &m.read_only
                  : same(name, "show_whitespaces")  ? &m.show_whitespaces
                  : same(name, "colorizer")         ? &m.colorizer
                  : same(name, "show_line_numbers") ? &m.show_line_numbers
                  : same(name, "handle_keyboard")   ? &m.handle_keyboard
                  : same(name, "handle_mouse")      ? &m.handle_mouse
                                                    : nullptr;
    if (!field) return false;
    *field = value;
    return true;
}

// The lower bound also protects the divisions by the tab size, in text_tab and in the view's tab
// stops.
bool text_set_property_int(TextEditorModel& m, const char* name, int value) {
    if (!same(name, "tab_size") || value < 1 || value > 8) return false;
    m.tab_size = value;
    return true;
}

bool text_color_index(const char* name, TextColor* out) {
    for (size_t i = 0; i < static_cast<size_t>(TextColor::count); ++i)
        if (same(name, kColourNames[i])) {
            *out = static_cast<TextColor>(i);
            return true;
        }
    return false;
}

// Gives one colour for each byte of the line, or nothing for a line outside the text. The model is
// not const because a stale colouring is rebuilt on the way.
std::vector<TextColor> text_colours(TextEditorModel& m, int line) {
    std::vector<TextColor> out;
    if (line < 0 || line >= line_count(m)) return out;
    const std::string& s = m.lines[static_cast<size_t>(line)];
    if (!m.colorizer) return std::vector<TextColor>(s.size(), TextColor::default_text);
    // Has to run before starts_in_comment is read: after an edit that array may have fewer entries
    // than there are lines.
    rebuild_colouring(m);
    colour_line(kLanguages[m.language], s, m.starts_in_comment[static_cast<size_t>(line)] != 0, &out);
    return out;
}

}  // namespace tdc::imgui
