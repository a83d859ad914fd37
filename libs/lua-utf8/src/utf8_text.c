/*
 * Converts between UTF-8 bytes and code values and moves through strings by character. Decoding
 * validates the bytes, while the moving functions look only at continuation bits and so get
 * through malformed text without failing. utf8_offset walks one character at a time, and
 * utf8_relat and utf8_range resolve indices through it, so their cost grows with the distance
 * walked.
 */
#include "utf8_text.h"

#include <lauxlib.h>

const char* utf8_decode(const char* s, const char* e, utfint* val, int strict) {
    /* Smallest value that needs as many continuation bytes: anything below is overlong. */
    static const utfint limits[] = {~(utfint)0, 0x80, 0x800, 0x10000u, 0x200000u, 0x4000000u};
    unsigned int c = (unsigned char)s[0];
    utfint res = 0;
    if (c < 0x80) {
        res = c;
    } else {
        int count = 0;
        for (; c & 0x40; c <<= 1) {
            unsigned int cc;
            if (count == 5 || s + count + 1 >= e) return NULL;
            cc = (unsigned char)s[++count];
            if ((cc & 0xC0) != 0x80) return NULL;
            res = (res << 6) | (cc & 0x3F);
        }
        /* c has been shifted left count times, so its payload needs only five more bits per
           continuation byte to land above them. For C3 A9, count is 1, c & 0x7F is 6, and 6 << 5 |
           0x29 gives 0xE9. */
        res |= ((utfint)(c & 0x7F) << (count * 5));
        if (count == 0 || res > UTF8_MAX || res < limits[count]) return NULL;
        s += count;
    }
    if (strict && (res > UTF8_MAXCP || (0xD800u <= res && res <= 0xDFFFu))) return NULL;
    if (val) *val = res;
    return s + 1;
}

const char* utf8_safe_decode(lua_State* L, const char* s, const char* e, utfint* val) {
    const char* next = utf8_decode(s, e, val, 0);
    if (next == NULL) luaL_error(L, "invalid UTF-8 code");
    return next;
}

size_t utf8_encode(char buff[UTF8_BUFFSZ], utfint x) {
    size_t n = 1;
    if (x < 0x80) {
        buff[UTF8_BUFFSZ - 1] = (char)x;
    } else {
        utfint mfb = 0x3f; /* largest value that still fits in the first byte */
        do {
            buff[UTF8_BUFFSZ - (n++)] = (char)(0x80 | (x & 0x3f));
            x >>= 6;
            mfb >>= 1;
        } while (x > mfb);
        /* Inverting and doubling mfb yields the lead byte's length marker: 0xE9 leaves x = 3 and
           mfb = 0x1F, so the byte is 0xC0 | 3 = 0xC3. */
        buff[UTF8_BUFFSZ - n] = (char)(((~mfb << 1) | x) & 0xFF);
    }
    return n;
}

void utf8_add_char(luaL_Buffer* b, utfint x) {
    char buff[UTF8_BUFFSZ];
    size_t n = utf8_encode(buff, x);
    luaL_addlstring(b, buff + UTF8_BUFFSZ - n, n);
}

const char* utf8_next(const char* s, const char* e) {
    if (s >= e) return e;
    ++s;
    while (s < e && utf8_iscont(s)) ++s;
    return s;
}

const char* utf8_prev(const char* s, const char* e) {
    while (s < e && utf8_iscont(e - 1)) --e;
    return s < e ? e - 1 : s;
}

size_t utf8_length(const char* s, const char* e) {
    size_t n = 0;
    for (; s < e; ++n) s = utf8_next(s, e);
    return n;
}

const char* utf8_offset(const char* s, const char* e, lua_Integer offset, lua_Integer idx) {
    const char* p;
    if (offset < 1) offset = 1;
    /* Clamped before p is formed, so that p stays within [s, e]. */
    if (offset - 1 > (lua_Integer)(e - s)) offset = (lua_Integer)(e - s) + 1;
    p = s + offset - 1;
    if (idx >= 0) {
        while (p < e && idx > 0) p = utf8_next(p, e), --idx;
    } else {
        while (s < p && idx < 0) p = utf8_prev(s, p), ++idx;
    }
    return idx == 0 ? p : NULL;
}

const char* utf8_relat(const char* s, const char* e, lua_Integer idx) {
    return idx >= 0 ? utf8_offset(s, e, 1, idx - 1) : utf8_offset(s, e, (lua_Integer)(e - s) + 1, idx);
}

int utf8_range(const char* s, const char* e, lua_Integer* i, lua_Integer* j) {
    /* An unresolved positive index falls to the end and any other to the start: i = 0 begins at
       the first byte, while j = 0 gives an empty range. */
    const char* ps = utf8_relat(s, e, *i);
    const char* pe = utf8_relat(s, e, *j);
    *i = (ps ? ps : (*i > 0 ? e : s)) - s;
    *j = (pe ? utf8_next(pe, e) : (*j > 0 ? e : s)) - s;
    return *i < *j;
}

lua_Integer utf8_byterelat(lua_Integer pos, size_t len) {
    if (pos >= 0) return pos;
    /* Unsigned negation gives the magnitude even for the smallest lua_Integer, where -pos would
       overflow. With len 5, -5 becomes 1 and -6 gives 0. */
    if (0u - (size_t)pos > len) return 0;
    return (lua_Integer)len + pos + 1;
}
