/* The library's functions other than pattern matching, and its opener.
 *
 * offset, codepoint, codes, len and char take byte positions as Lua's own utf8 library does.
 * Those with a lax flag are strict without it; lax codepoint and codes still decode (any value up
 * to 0x7FFFFFFF), lax len and reverse decode nothing. The string-like functions (byte, sub,
 * insert, remove, ...) take character indices, negative ones counting from the end. Functions
 * that read code points raise "invalid UTF-8 code" on malformed text. */
#include "lua_utf8.h"

#include <lauxlib.h>
#include <limits.h>
#include <lua.h>
#include <string.h>

#include "unicode_props.h"
#include "utf8_pattern.h"
#include "utf8_text.h"

/* Meant for Lua's own byte-wise string functions: one lead byte, ASCII or C2 to F4, then its
   continuation bytes. The text holds a zero byte, so its length must come from sizeof and not from
   strlen. */
#define UTF8PATT "[\0-\x7F\xC2-\xF4][\x80-\xBF]*"
#define MSG_INVALID "invalid UTF-8 code"

/* --- Lua 5.4 compatible functions (byte positions) --- */

static int lutf8_offset(lua_State* L) {
    /* Walks over n characters by skipping continuation bytes; nothing is decoded. In "aé" (bytes
       61 C3 A9) n = 2 starts at offset 0, steps to offset 1 and answers 2; n = 3 steps on to
       offset 3 and answers 4, one past the end. */
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer n = luaL_checkinteger(L, 2);
    lua_Integer ilen = (lua_Integer)len;
    lua_Integer posi = (n >= 0) ? 1 : ilen + 1;
    posi = utf8_byterelat(luaL_optinteger(L, 3, posi), len);
    /* The check also turns the 1-based position into a 0-based offset, and the lines below rely on
       that decrement. An offset equal to the length passes: it is the place after the text. */
    luaL_argcheck(L, 1 <= posi && --posi <= ilen, 3, "position out of bounds");
    if (n == 0) {
        while (posi > 0 && posi < ilen && utf8_iscont(s + posi)) posi--;
    } else {
        /* A walk has to start on a character boundary. n = 0 is exempt because it looks for the
           start of the character around posi. */
        if (posi < ilen && utf8_iscont(s + posi))
            return luaL_error(L, "initial position is a continuation byte");
        if (n < 0) {
            while (n < 0 && posi > 0) {
                do {
                    posi--;
                } while (posi > 0 && utf8_iscont(s + posi));
                n++;
            }
        } else {
            n--; /* the first character is the one at posi */
            while (n > 0 && posi < ilen) {
                do {
                    posi++;
                } while (posi < ilen && utf8_iscont(s + posi));
                n--;
            }
        }
    }
    /* What is left of n counts the steps that could not be made, so a nonzero value means the text
       ran out first. */
    if (n == 0)
        lua_pushinteger(L, posi + 1);
    else
        luaL_pushfail(L);
    return 1;
}

static int lutf8_codepoint(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    const char *e = s + len, *se;
    lua_Integer posi = utf8_byterelat(luaL_optinteger(L, 2, 1), len);
    lua_Integer pose = utf8_byterelat(luaL_optinteger(L, 3, posi), len);
    int lax = lua_toboolean(L, 4);
    int n;
    luaL_argcheck(L, posi >= 1, 2, "out of bounds");
    luaL_argcheck(L, pose <= (lua_Integer)len, 3, "out of bounds");
    if (posi > pose) return 0;
    /* Keeps the int count below from overflowing. That count is an upper bound for the stack, as a
       character takes at least one byte. */
    if (pose - posi >= INT_MAX) return luaL_error(L, "string slice too long");
    n = (int)(pose - posi) + 1;
    luaL_checkstack(L, n, "string slice too long");
    n = 0;
    /* The end limits where a character may start, not where it may finish: decoding is bounded by
       e. For "é" with positions 1 to 1 both bytes are read and 233 comes back. */
    se = s + pose;
    for (s += posi - 1; s < se;) {
        utfint code;
        s = utf8_decode(s, e, &code, !lax);
        if (s == NULL) return luaL_error(L, MSG_INVALID);
        lua_pushinteger(L, (lua_Integer)code);
        n++;
    }
    return n;
}

static int iter_aux(lua_State* L, int strict) {
    /* One step of the codes loop. The control value is the 1-based position of the previous
       character; read as a 0-based offset it is the byte after that character's first. In "aé"
       control 0 gives 1, 97; control 1 gives 2, 233; control 2 lands on A9, skips to 3 and ends
       the loop. */
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    /* Cast to unsigned, a negative control value becomes huge and ends the loop at the length test
       instead of indexing before the text. */
    lua_Unsigned n = (lua_Unsigned)lua_tointeger(L, 2);
    while (n < len && utf8_iscont(s + n)) n++; /* skip the rest of the previous character */
    if (n >= len) return 0;
    {
        utfint code;
        const char* next = utf8_decode(s + n, s + len, &code, strict);
        /* A continuation byte right after a decoded character is stray. It has to be rejected
           here, since the next step would skip it as part of this character. */
        if (next == NULL || (next < s + len && utf8_iscont(next))) return luaL_error(L, MSG_INVALID);
        lua_pushinteger(L, (lua_Integer)n + 1);
        lua_pushinteger(L, (lua_Integer)code);
        return 2;
    }
}

static int iter_auxstrict(lua_State* L) {
    return iter_aux(L, 1);
}

static int iter_auxlax(lua_State* L) {
    return iter_aux(L, 0);
}

static int lutf8_codes(lua_State* L) {
    size_t len;
    int lax = lua_toboolean(L, 2);
    const char* s = luaL_checklstring(L, 1, &len);
    /* The iterator skips continuation bytes before it decodes, so a text starting with one must be
       refused before the loop begins. */
    luaL_argcheck(L, len == 0 || !utf8_iscont(s), 1, MSG_INVALID);
    lua_pushcfunction(L, lax ? iter_auxlax : iter_auxstrict);
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 0);
    return 3;
}

static int lutf8_len(lua_State* L) {
    /* Counts the characters that start between the two positions; the last may end beyond posj.
       For "é" with positions 1 to 1 both offsets are 0, the first step moves posi to 2 and the
       count is 1. */
    size_t len;
    lua_Integer n = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer posi = utf8_byterelat(luaL_optinteger(L, 2, 1), len);
    lua_Integer posj = utf8_byterelat(luaL_optinteger(L, 3, -1), len);
    int lax = lua_toboolean(L, 4);
    /* Both checks also convert to 0-based offsets. posi may equal the length and posj may lie
       before posi; the loop then does not run and the count is 0. */
    luaL_argcheck(L, 1 <= posi && --posi <= (lua_Integer)len, 2, "initial position out of bounds");
    luaL_argcheck(L, --posj < (lua_Integer)len, 3, "final position out of bounds");
    while (posi <= posj) {
        /* lax counts lead bytes only: nothing is decoded, so nothing can be invalid */
        const char* next = lax ? utf8_next(s + posi, s + len) : utf8_decode(s + posi, s + len, NULL, 1);
        if (next == NULL) {
            /* A failed decode gives two results instead of a count: the fail value and the 1-based
               position where reading stopped. */
            luaL_pushfail(L);
            lua_pushinteger(L, posi + 1);
            return 2;
        }
        posi = next - s;
        n++;
    }
    lua_pushinteger(L, n);
    return 1;
}

static int lutf8_char(lua_State* L) {
    int n = lua_gettop(L), i;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (i = 1; i <= n; ++i) {
        /* The unsigned cast makes a negative argument huge, so one comparison rejects both ends of
           the range before the narrowing to utfint. */
        lua_Unsigned code = (lua_Unsigned)luaL_checkinteger(L, i);
        luaL_argcheck(L, code <= UTF8_MAX, i, "value out of range");
        utf8_add_char(&b, (utfint)code);
    }
    luaL_pushresult(&b);
    return 1;
}

/* --- string functions over characters --- */

static int lutf8_byte(lua_State* L) {
    size_t len;
    /* The results are code points, not bytes: "é" gives the single number 233. */
    int n = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* e = s + len;
    lua_Integer posi = luaL_optinteger(L, 2, 1);
    lua_Integer pose = luaL_optinteger(L, 3, posi);
    /* utf8_range rewrites both indices in place, from character indices to byte offsets with the
       end excluded. After a zero answer they must not be used as offsets. */
    if (utf8_range(s, e, &posi, &pose)) {
        const char *p = s + posi, *pe = s + pose;
        while (p < pe) {
            utfint ch;
            p = utf8_safe_decode(L, p, e, &ch);
            luaL_checkstack(L, 1, "string slice too long");
            lua_pushinteger(L, (lua_Integer)ch);
            n++;
        }
    }
    return n;
}

static int lutf8_sub(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer posi = luaL_checkinteger(L, 2);
    lua_Integer pose = luaL_optinteger(L, 3, -1);
    if (utf8_range(s, s + len, &posi, &pose))
        lua_pushlstring(L, s + posi, (size_t)(pose - posi));
    else
        lua_pushliteral(L, "");
    return 1;
}

/* Strict: characters are decoded, and a combining character stays after the one it follows, so
 * that clusters are reversed, not code points. lax: byte sequences are reversed as they stand. */
static int lutf8_reverse(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    /* The scan runs backward. cluster_end is the end of the bytes not yet written and prev the
       start of the character read last; between them lies a cluster waiting for its base. For a,
       e, accent, b the pieces written are b, then e with its accent, then a. */
    const char* cluster_end = s + len;
    const char* prev = cluster_end;
    int lax = lua_toboolean(L, 2);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (s < prev) {
        const char* start = utf8_prev(s, prev);
        if (!lax) {
            utfint code;
            /* The decode has to end exactly at prev. A shorter one means stray bytes before prev,
               and a failed one gives NULL, which differs as well. */
            if (utf8_decode(start, prev, &code, 1) != prev) return luaL_error(L, MSG_INVALID);
            prev = start;
            if (ucd_iscompose(code)) continue;
        } else {
            prev = start;
        }
        luaL_addlstring(&b, prev, (size_t)(cluster_end - prev));
        cluster_end = prev;
    }
    /* Combining characters at the very start follow no character: they are kept, last. */
    luaL_addlstring(&b, s, (size_t)(cluster_end - s));
    luaL_pushresult(&b);
    return 1;
}

/* A code point argument converts to a code point; a text converts character by character. */
static int convert(lua_State* L, utfint (*conv)(utfint)) {
    /* lua_type tells numbers from strings without coercion, so the string "65" is converted as
       text and not as code point 65. */
    int t = lua_type(L, 1);
    if (t == LUA_TNUMBER) {
        lua_Integer code = luaL_checkinteger(L, 1);
        /* A number outside the code point range comes back unchanged. It must not reach the cast,
           which could turn it into some other character's code. */
        lua_pushinteger(L,
                        (code < 0 || code > (lua_Integer)UTF8_MAX) ? code : (lua_Integer)conv((utfint)code));
    } else if (t == LUA_TSTRING) {
        size_t len;
        const char* s = lua_tolstring(L, 1, &len);
        const char* e = s + len;
        luaL_Buffer b;
        luaL_buffinit(L, &b);
        while (s < e) {
            utfint ch;
            s = utf8_safe_decode(L, s, e, &ch);
            /* conv gives one code point for one, so the number of characters stays the same while
               the byte length may change. */
            utf8_add_char(&b, conv(ch));
        }
        luaL_pushresult(&b);
    } else {
        return luaL_error(L, "number/string expected, got %s", luaL_typename(L, 1));
    }
    return 1;
}

static int lutf8_lower(lua_State* L) {
    return convert(L, ucd_tolower);
}

static int lutf8_upper(lua_State* L) {
    return convert(L, ucd_toupper);
}

static int lutf8_title(lua_State* L) {
    return convert(L, ucd_totitle);
}

static int lutf8_fold(lua_State* L) {
    return convert(L, ucd_tofold);
}

/* Reads the digits of an escape ("123", "{123}", hex "7F", "{7F}") starting at s. */
static utfint parse_escape(lua_State* L, const char* s, const char* e, int hex, const char** ps) {
    /* Without braces the first non-digit ends the number and is left unread; inside them '}' ends
       it and is consumed, so "{65}5" reads 65 and leaves "5". Hex "7F" builds 7, then 7 * 16 + 15
       = 127. */
    utfint value = 0;
    int in_bracket = 0;
    if (s < e && *s == '{') {
        ++s;
        in_bracket = 1;
    }
    for (; s < e; ++s) {
        utfint ch = (unsigned char)*s;
        if (ch >= '0' && ch <= '9') {
            ch = ch - '0';
        } else if (hex && ch >= 'A' && ch <= 'F') {
            ch = 10 + (ch - 'A');
        } else if (hex && ch >= 'a' && ch <= 'f') {
            ch = 10 + (ch - 'a');
        } else if (!in_bracket) {
            break;
        } else if (ch == '}') {
            ++s;
            break;
        } else {
            luaL_error(L, "invalid escape '%c'", (int)ch);
        }
        /* This is the bound on the next line's sum solved for value, so the multiplication cannot
           overflow before it is checked. luaL_error does not return. */
        if (value > (UTF8_MAX - ch) / (hex ? 16u : 10u)) luaL_error(L, "escape value out of range");
        value = value * (hex ? 16u : 10u) + ch;
    }
    *ps = s;
    return value;
}

static int lutf8_escape(lua_State* L) {
    /* Replaces escapes by the characters they number: "%65" and "%x41" both give "A". After u the
       digits are decimal, as hex is set for x alone, so "%u{233}" gives "é". */
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* e = s + len;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (s < e) {
        utfint ch;
        s = utf8_safe_decode(L, s, e, &ch);
        if (ch == '%' && s < e) {
            int hex = 0;
            switch (*s) {
                case '0':
                case '1':
                case '2':
                case '3':
                case '4':
                case '5':
                case '6':
                case '7':
                case '8':
                case '9':
                case '{':
                    ch = parse_escape(L, s, e, 0, &s);
                    break;
                case 'x':
                case 'X':
                    hex = 1;
                    /* fall through */
                case 'u':
                case 'U':
                    /* A letter at the very end has no digits after it, so "%x" there falls to the
                       default case and stands for "x". */
                    if (s + 1 < e) {
                        ch = parse_escape(L, s + 1, e, hex, &s);
                        break;
                    }
                    /* fall through */
                default: /* "%c" stands for the character c itself */
                    s = utf8_safe_decode(L, s, e, &ch);
                    break;
            }
        }
        utf8_add_char(&b, ch);
    }
    luaL_pushresult(&b);
    return 1;
}

static int lutf8_insert(lua_State* L) {
    size_t len, sublen;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* e = s + len;
    const char* first = e;
    const char* subs;
    int subarg = 2;
    luaL_Buffer b;
    /* The test is for a real number: the string "2" as second argument is the text to insert.
       Without an index, or with 0, first stays at the end and the text is appended. */
    if (lua_type(L, 2) == LUA_TNUMBER) {
        lua_Integer idx = luaL_checkinteger(L, 2);
        if (idx != 0) first = utf8_relat(s, e, idx);
        /* A null pointer means the index names no place in the text. Otherwise the new text goes
           before the character named: index 2 with "abc" and "X" gives "aXbc". */
        luaL_argcheck(L, first, 2, "invalid index");
        subarg = 3;
    }
    subs = luaL_checklstring(L, subarg, &sublen);
    luaL_buffinit(L, &b);
    luaL_addlstring(&b, s, (size_t)(first - s));
    luaL_addlstring(&b, subs, sublen);
    luaL_addlstring(&b, first, (size_t)(e - first));
    luaL_pushresult(&b);
    return 1;
}

static int lutf8_remove(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    /* Both defaults are -1: without indices the last character is removed, and with one index the
       text is cut from there to its end. */
    lua_Integer posi = luaL_optinteger(L, 2, -1);
    lua_Integer pose = luaL_optinteger(L, 3, -1);
    if (!utf8_range(s, s + len, &posi, &pose)) {
        lua_settop(L, 1);
    } else {
        luaL_Buffer b;
        luaL_buffinit(L, &b);
        luaL_addlstring(&b, s, (size_t)posi);
        luaL_addlstring(&b, s + pose, len - (size_t)pose);
        luaL_pushresult(&b);
    }
    return 1;
}

/* Pushes the byte position and the code point of the character reached by moving idx
 * characters from the byte position offset (idx 0: the character holding that byte). */
static int push_offset(lua_State* L, const char* s, const char* e, lua_Integer offset, lua_Integer idx) {
    utfint ch;
    const char* p;
    if (idx != 0) {
        p = utf8_offset(s, e, offset, idx);
    } else if (offset < 1 || offset - 1 >= (lua_Integer)(e - s)) {
        p = NULL;
    } else {
        p = s + offset - 1;
        /* A position inside a character has to go back to its first byte, where decoding can
           start. */
        if (utf8_iscont(p)) p = utf8_prev(s, p);
    }
    /* The end of the text can be reached but holds no character. Returning no results also stops a
       for loop driven by lutf8_next. */
    if (p == NULL || p == e) return 0;
    utf8_safe_decode(L, p, e, &ch);
    lua_pushinteger(L, (lua_Integer)(p - s) + 1);
    lua_pushinteger(L, (lua_Integer)ch);
    return 2;
}

static int lutf8_charpos(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* e = s + len;
    lua_Integer offset = 1;
    /* Without a third argument the second is a character index. A positive one is lowered by one,
       because offset 1 already stands on the first character; a negative one moves back from just
       past the end, so -1 is the last. 0 answers as 1 does. */
    if (lua_isnoneornil(L, 3)) {
        lua_Integer idx = luaL_optinteger(L, 2, 0);
        if (idx > 0)
            --idx;
        else if (idx < 0)
            offset = (lua_Integer)len + 1;
        return push_offset(L, s, e, offset, idx);
    }
    offset = utf8_byterelat(luaL_optinteger(L, 2, 1), len);
    if (offset < 1) offset = 1;
    return push_offset(L, s, e, offset, luaL_checkinteger(L, 3));
}

static int lutf8_next(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer offset = utf8_byterelat(luaL_optinteger(L, 2, 1), len);
    /* The move defaults to 0 without a position and to 1 with one, so the function works as an
       iterator: next(s) gives the first character, and passing its position back gives the second. */
    lua_Integer idx = luaL_optinteger(L, 3, !lua_isnoneornil(L, 2));
    if (offset < 1 && idx > 0) { /* from before the text: the first step reaches the first character */
        offset = 1;
        idx--;
    }
    return push_offset(L, s, s + len, offset, idx);
}

static int lutf8_width(lua_State* L) {
    int t = lua_type(L, 1);
    int ambi_is_double = lua_toboolean(L, 2);
    /* Replaces a width of 0 for each character, not for the sum, so combining marks can be made to
       count. A number that is no code point is treated as zero-width too. */
    lua_Integer default_width = luaL_optinteger(L, 3, 0);
    if (t == LUA_TNUMBER) {
        lua_Integer code = luaL_checkinteger(L, 1);
        lua_Integer w =
            (code < 0 || code > (lua_Integer)UTF8_MAX) ? 0 : ucd_width((utfint)code, ambi_is_double);
        lua_pushinteger(L, w == 0 ? default_width : w);
    } else if (t == LUA_TSTRING) {
        size_t len;
        const char* s = lua_tolstring(L, 1, &len);
        const char* e = s + len;
        /* Sums wrap around as Lua's own integer arithmetic does: the default width is any integer. */
        lua_Unsigned width = 0;
        while (s < e) {
            utfint ch;
            int w;
            s = utf8_safe_decode(L, s, e, &ch);
            w = ucd_width(ch, ambi_is_double);
            width += w == 0 ? (lua_Unsigned)default_width : (lua_Unsigned)w;
        }
        lua_pushinteger(L, (lua_Integer)width);
    } else {
        return luaL_error(L, "number/string expected, got %s", luaL_typename(L, 1));
    }
    return 1;
}

/* The character under column `location` (1-based): its index, the column within it, its width.
 * Past the end only the index after the last character. */
static int lutf8_widthindex(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* e = s + len;
    lua_Integer location = luaL_checkinteger(L, 2);
    int ambi_is_double = lua_toboolean(L, 3);
    lua_Integer default_width = luaL_optinteger(L, 4, 0);
    /* idx counts characters while location shrinks to the column within the current one. With
       widths 1 and 2 and location 3, the first character leaves location 2, which fits the second,
       and the answer is 2, 2, 2. */
    lua_Integer idx = 1;
    while (s < e) {
        utfint ch;
        lua_Integer w;
        s = utf8_safe_decode(L, s, e, &ch);
        w = ucd_width(ch, ambi_is_double);
        /* The default must be in place before the comparison. If it is 0, a zero-width character
           is passed over, as a location of 1 or more exceeds it. */
        if (w == 0) w = default_width;
        if (location <= w) {
            lua_pushinteger(L, idx);
            lua_pushinteger(L, location);
            lua_pushinteger(L, w);
            return 3;
        }
        /* Only a negative default width can carry it past the largest integer: wrap as Lua does. */
        location = (lua_Integer)((lua_Unsigned)location - (lua_Unsigned)w);
        ++idx;
    }
    lua_pushinteger(L, idx);
    return 1;
}

/* Compares two texts by their case-folded code points: -1, 0 or 1. */
static int lutf8_ncasecmp(lua_State* L) {
    size_t l1, l2;
    const char* s1 = luaL_checklstring(L, 1, &l1);
    const char* s2 = luaL_checklstring(L, 2, &l2);
    const char *e1 = s1 + l1, *e2 = s2 + l2;
    while (s1 < e1 || s2 < e2) {
        utfint c1 = 0, c2 = 0;
        /* A text that has run out sorts first. The fixed 0 and 1 decide this without decoding, so
           even a trailing zero character makes the longer text greater. */
        if (s1 == e1) {
            c2 = 1;
        } else if (s2 == e2) {
            c1 = 1;
        } else {
            s1 = utf8_safe_decode(L, s1, e1, &c1);
            s2 = utf8_safe_decode(L, s2, e2, &c2);
            /* Folding gives one code point for one, so "ß" does not equal "ss". */
            c1 = ucd_tofold(c1);
            c2 = ucd_tofold(c2);
        }
        if (c1 != c2) {
            lua_pushinteger(L, c1 > c2 ? 1 : -1);
            return 1;
        }
    }
    lua_pushinteger(L, 0);
    return 1;
}

/* The names scripts see. find, gmatch, gsub and match are defined in utf8_pattern.c; the null pair
   ends the list for luaL_newlib. */
static const luaL_Reg utf8_funcs[] = {
    {"offset", lutf8_offset},
    {"codes", lutf8_codes},
    {"codepoint", lutf8_codepoint},
    {"len", lutf8_len},
    {"sub", lutf8_sub},
    {"reverse", lutf8_reverse},
    {"lower", lutf8_lower},
    {"upper", lutf8_upper},
    {"title", lutf8_title},
    {"fold", lutf8_fold},
    {"byte", lutf8_byte},
    {"char", lutf8_char},
    {"escape", lutf8_escape},
    {"insert", lutf8_insert},
    {"remove", lutf8_remove},
    {"charpos", lutf8_charpos},
    {"next", lutf8_next},
    {"width", lutf8_width},
    {"widthindex", lutf8_widthindex},
    {"ncasecmp", lutf8_ncasecmp},
    {"find", lutf8_find},
    {"gmatch", lutf8_gmatch},
    {"gsub", lutf8_gsub},
    {"match", lutf8_match},
    {NULL, NULL},
};

int lua_utf8_open(lua_State* L) {
    luaL_newlib(L, utf8_funcs);
    lua_pushlstring(L, UTF8PATT, sizeof(UTF8PATT) - 1);
    lua_setfield(L, -2, "charpattern");
    return 1;
}
