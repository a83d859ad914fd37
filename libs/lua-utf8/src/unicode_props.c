/*
 * Answers whether a code point belongs to a class, what it maps to and how many columns it takes.
 * The two structs come before the include because the tables used here are made of them. Class and
 * width questions go through in_ranges and case mappings through map_char. Both are binary
 * searches, so the tables must be sorted by code point, without overlaps or duplicates.
 */
#include "unicode_props.h"

typedef struct ucd_range {
    utfint first, last;
} ucd_range;

typedef struct ucd_pair {
    utfint from, to;
} ucd_pair;

#include "unicode_tables.inc"

#define table_size(t) (sizeof(t) / sizeof((t)[0]))

/* lo and hi bound the entries still in question, hi excluded. With ranges 10-20 and 30-40 and c =
   25, mid 1 sets hi to 1, mid 0 sets lo to 1, and the empty span answers 0. */
static int in_ranges(const ucd_range* t, size_t n, utfint c) {
    size_t lo = 0, hi = n;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (t[mid].last < c)
            lo = mid + 1;
        else if (t[mid].first > c)
            hi = mid;
        else
            return 1;
    }
    return 0;
}

static utfint map_char(const ucd_pair* t, size_t n, utfint c) {
    size_t lo = 0, hi = n;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (t[mid].from < c)
            lo = mid + 1;
        else if (t[mid].from > c)
            hi = mid;
        else
            return t[mid].to;
    }
    /* A code point without an entry maps to itself. */
    return c;
}

#define DEFINE_CLASS(name)                                           \
    int ucd_is##name(utfint c) {                                     \
        return in_ranges(name##_table, table_size(name##_table), c); \
    }
#define DEFINE_MAPPING(name)                                                \
    utfint ucd_to##name(utfint c) {                                         \
        return map_char(to##name##_table, table_size(to##name##_table), c); \
    }

DEFINE_CLASS(alpha)
DEFINE_CLASS(lower)
DEFINE_CLASS(upper)
DEFINE_CLASS(digit)
DEFINE_CLASS(xdigit)
DEFINE_CLASS(space)
DEFINE_CLASS(cntrl)
DEFINE_CLASS(punct)
DEFINE_CLASS(graph)
DEFINE_MAPPING(lower)
DEFINE_MAPPING(upper)
DEFINE_MAPPING(title)
DEFINE_MAPPING(fold)

int ucd_isalnum(utfint c) {
    return ucd_isalpha(c) || ucd_isdigit(c);
}

int ucd_iscompose(utfint c) {
    return in_ranges(compose_table, table_size(compose_table), c);
}

int ucd_width(utfint c, int ambi_is_double) {
    /* Combining marks first: many of them are also listed as ambiguous or wide, yet they take
     * no column of their own. */
    if (ucd_iscompose(c)) return 0;
    /* The first table that lists c decides: wide wins over ambiguous, and ambiguous over
       unprintable. */
    if (in_ranges(doublewidth_table, table_size(doublewidth_table), c)) return 2;
    if (in_ranges(ambiwidth_table, table_size(ambiwidth_table), c)) return ambi_is_double ? 2 : 1;
    if (in_ranges(unprintable_table, table_size(unprintable_table), c)) return 0;
    return 1;
}
