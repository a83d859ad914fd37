/* Character classes, widths and simple case mappings, read from tables generated at build time
 * from the Unicode Character Database. */
#ifndef LUA_UTF8_UNICODE_PROPS_H
#define LUA_UTF8_UNICODE_PROPS_H

#include "utf8_text.h"

int ucd_isalpha(utfint c);
int ucd_islower(utfint c);
int ucd_isupper(utfint c);
int ucd_isdigit(utfint c);
int ucd_isxdigit(utfint c);
int ucd_isspace(utfint c);
int ucd_iscntrl(utfint c);
int ucd_ispunct(utfint c);
int ucd_isgraph(utfint c);
int ucd_isalnum(utfint c);

utfint ucd_tolower(utfint c);
utfint ucd_toupper(utfint c);
utfint ucd_totitle(utfint c);
utfint ucd_tofold(utfint c);

/* Combining characters: the ones that take no column after the character they follow. */
int ucd_iscompose(utfint c);

/* Columns taken by c on a terminal: 0 for combining marks, 2 for wide and fullwidth characters,
 * 1 or 2 (ambi_is_double) for ambiguous ones, 0 for the remaining unprintable ones (NUL, DEL
 * and the C1 controls, format characters, separators), 1 otherwise: the controls U+0001..U+001F
 * take one column. */
int ucd_width(utfint c, int ambi_is_double);

#endif
