/* UTF-8 primitives shared by the library's functions: decoding, encoding and moving by
 * characters. Every function is bounded by an explicit end pointer, so none of them relies on
 * the terminating zero that Lua keeps after its strings. */
#ifndef LUA_UTF8_TEXT_H
#define LUA_UTF8_TEXT_H

#include <lauxlib.h>
#include <lua.h>
#include <stddef.h>
#include <stdint.h>

typedef uint32_t utfint;

#define UTF8_MAX 0x7FFFFFFFu /* largest value of the original six-byte encoding */
#define UTF8_MAXCP 0x10FFFFu /* largest Unicode code point */
#define UTF8_BUFFSZ 8

#define utf8_iscont(p) ((*(const unsigned char*)(p)&0xC0) == 0x80)

/* Decodes the sequence at s (s < e) into *val and returns the byte after it, or NULL when the
 * sequence is malformed, truncated or overlong. strict also refuses surrogates and values above
 * U+10FFFF. */
const char* utf8_decode(const char* s, const char* e, utfint* val, int strict);

/* utf8_decode without strictness that raises "invalid UTF-8 code" instead of answering NULL. */
const char* utf8_safe_decode(lua_State* L, const char* s, const char* e, utfint* val);

/* Writes x (at most UTF8_MAX) at the end of buff and returns the number of bytes written. */
size_t utf8_encode(char buff[UTF8_BUFFSZ], utfint x);

/* Appends the encoding of x to a buffer. */
void utf8_add_char(luaL_Buffer* b, utfint x);

/* Start of the character after the one at s: one byte and the continuation bytes after it. */
const char* utf8_next(const char* s, const char* e);

/* Start of the character before e, or s. */
const char* utf8_prev(const char* s, const char* e);

/* Number of characters in [s, e). */
size_t utf8_length(const char* s, const char* e);

/* From the 1-based byte position offset, moves idx characters forward (idx > 0) or back
 * (idx < 0). Answers NULL when the string ends first. */
const char* utf8_offset(const char* s, const char* e, lua_Integer offset, lua_Integer idx);

/* Start of the character at the 1-based index idx; negative indices count from the end.
 * Answers e for the index just past the last character, NULL for 0 and out-of-range indices. */
const char* utf8_relat(const char* s, const char* e, lua_Integer idx);

/* Turns the character indices *i and *j (inclusive, negative from the end, as string.sub takes
 * them) into byte offsets [*i, *j). Answers whether the range is not empty. */
int utf8_range(const char* s, const char* e, lua_Integer* i, lua_Integer* j);

/* A negative byte position counts from the end; too negative gives 0. */
lua_Integer utf8_byterelat(lua_Integer pos, size_t len);

#endif
