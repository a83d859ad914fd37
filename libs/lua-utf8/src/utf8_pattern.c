/* The matcher of Lua's string library, stepping over characters: classes and sets compare code
 * points, '.' takes one character, positions given and returned are character indices. Subject
 * and pattern must be well-formed UTF-8 where the matcher reads them ("invalid UTF-8 code"). */
#include "utf8_pattern.h"

#include <lauxlib.h>
#include <string.h>

#include "unicode_props.h"
#include "utf8_text.h"

#define L_ESC '%'
#define SPECIALS "^$*+?.([%-"
/* Bound on nested match calls, which recurse on the C stack. */
#define MAXCCALLS 200
#define MAXCAPTURES 32
/* Both markers are negative, so neither can be taken for the byte length of a closed capture. */
#define CAP_UNFINISHED (-1)
#define CAP_POSITION (-2)

/* The pointers and capture starts lead into the subject and pattern strings, which must stay alive
   while the state is used. capture[0] to capture[level - 1] are the captures opened so far, closed
   or not. */
typedef struct MatchState {
    const char* src_init;
    const char* src_end;
    const char* p_end;
    lua_State* L;
    int matchdepth;
    int level;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[MAXCAPTURES];
} MatchState;

/* Answers the end of the match in the subject, or NULL. The expand and capture helpers call it
   with the rest of the pattern, so a NULL tells them to try their next choice or undo their step. */
static const char* match(MatchState* ms, const char* s, const char* p);

/* The byte at p, or -1 at the end of the pattern. */
static int pat_byte(const MatchState* ms, const char* p) {
    return p < ms->p_end ? (unsigned char)*p : -1;
}

static const char* decode(MatchState* ms, const char* p, const char* e, utfint* c) {
    return utf8_safe_decode(ms->L, p, e, c);
}

static const char* pat_decode(MatchState* ms, const char* p, utfint* c) {
    return decode(ms, p, ms->p_end, c);
}

static int check_capture(MatchState* ms, int l) {
    /* l arrives as a digit character: '1' becomes index 0, while '0' becomes -1 and is refused. A
       capture still open is refused too, as its length is not known yet. */
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

static int capture_to_close(MatchState* ms) {
    /* Searching from the newest finds the innermost open parenthesis: in "((a)b)" the first ')'
       closes index 1 and the second index 0. */
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == CAP_UNFINISHED) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

/* End of the single pattern item at p (a character, an escape or a set). */
static const char* class_end(MatchState* ms, const char* p) {
    utfint c;
    p = pat_decode(ms, p, &c);
    if (c == L_ESC) {
        if (p >= ms->p_end) luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return pat_decode(ms, p, &c);
    }
    if (c == '[') {
        if (pat_byte(ms, p) == '^') p++;
        do { /* look for a ']'; the first character of the set is never its end */
            if (p >= ms->p_end) luaL_error(ms->L, "malformed pattern (missing ']')");
            p = pat_decode(ms, p, &c);
            /* An escaped character cannot end the set: in "[%]x]" the first ']' is consumed here
               and the second one closes. */
            if (c == L_ESC && p < ms->p_end) p = pat_decode(ms, p, &c);
        } while (pat_byte(ms, p) != ']');
        return p + 1;
    }
    return p;
}

static int match_class(utfint c, utfint cl) {
    int res;
    /* An uppercase class letter is looked up as its lowercase one and the answer is inverted at
       the end: for "%D" and 'a' the digit test gives 0 and the result is 1. An escaped character
       that is no class letter stands for itself. */
    utfint lower = (cl >= 'A' && cl <= 'Z') ? cl + ('a' - 'A') : cl;
    switch (lower) {
        case 'a':
            res = ucd_isalpha(c);
            break;
        case 'c':
            res = ucd_iscntrl(c);
            break;
        case 'd':
            res = ucd_isdigit(c);
            break;
        case 'g':
            res = ucd_isgraph(c);
            break;
        case 'l':
            res = ucd_islower(c);
            break;
        case 'p':
            res = ucd_ispunct(c);
            break;
        case 's':
            res = ucd_isspace(c);
            break;
        case 'u':
            res = ucd_isupper(c);
            break;
        case 'w':
            res = ucd_isalnum(c);
            break;
        case 'x':
            res = ucd_isxdigit(c);
            break;
        case 'z': /* the zero character, kept as Lua's string library keeps it */
            res = (c == 0);
            break;
        default:
            return cl == c;
    }
    return lower == cl ? res : !res;
}

/* p points at the '[' of a set and ec at its closing ']'. */
static int match_bracket_class(MatchState* ms, utfint c, const char* p, const char* ec) {
    /* sig is the answer for a character found in the set; a leading '^' flips it, and reaching the
       end of the set gives the opposite. */
    int sig = 1;
    p++;
    if (*p == '^') {
        sig = 0;
        p++;
    }
    while (p < ec) {
        utfint pc;
        p = pat_decode(ms, p, &pc);
        if (pc == L_ESC) {
            p = pat_decode(ms, p, &pc);
            if (match_class(c, pc)) return sig;
        } else if (p < ec && *p == '-' && p + 1 < ec) {
            /* A '-' makes a range when something follows it before the closing ']', so in "[a-]"
               it is an ordinary character. Both ends belong to the range and are compared as code
               points. */
            utfint hi;
            p = pat_decode(ms, p + 1, &hi);
            if (pc <= c && c <= hi) return sig;
        } else if (pc == c) {
            return sig;
        }
    }
    return !sig;
}

static int single_match(MatchState* ms, utfint c, const char* p, const char* ep) {
    utfint pc;
    const char* np = pat_decode(ms, p, &pc);
    switch (pc) {
        case '.':
            return 1;
        case L_ESC:
            pat_decode(ms, np, &pc);
            return match_class(c, pc);
        case '[':
            return match_bracket_class(ms, c, p, ep - 1);
        default:
            return pc == c;
    }
}

/* Whether the character at s matches the item [p, ep); *next receives the character's end. */
static int match_here(MatchState* ms, const char* s, const char* p, const char* ep, const char** next) {
    utfint c;
    /* No item matches at the end of the subject, not even '.'. *next is then left untouched, so it
       may be read only after a nonzero answer. */
    if (s >= ms->src_end) return 0;
    *next = decode(ms, s, ms->src_end, &c);
    return single_match(ms, c, p, ep);
}

/* %bxy: p points at x. *pend receives the end of the item in the pattern. */
static const char* match_balance(MatchState* ms, const char* s, const char* p, const char** pend) {
    utfint b, e, c;
    /* cont counts the openings not yet closed, beginning with the one at s. For "%b()" on
       "(a(b)c)" it goes 1, 2, 1, 0, and the last ')' ends the match. */
    int cont = 1;
    if (p >= ms->p_end) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    p = pat_decode(ms, p, &b);
    if (p >= ms->p_end) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    *pend = pat_decode(ms, p, &e);
    if (s >= ms->src_end) return NULL;
    s = decode(ms, s, ms->src_end, &c);
    if (c != b) return NULL;
    while (s < ms->src_end) {
        s = decode(ms, s, ms->src_end, &c);
        /* The closing character is tested first, so when both are the same, the next occurrence
           closes instead of nesting. */
        if (c == e) {
            if (--cont == 0) return s;
        } else if (c == b) {
            cont++;
        }
    }
    return NULL;
}

static const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
    /* end grows by one matching character at a time. With ".*b" on "abc" the run reaches the end
       of the subject; after c and b are given back, the rest of the pattern matches b. */
    const char *end = s, *next;
    while (match_here(ms, end, p, ep, &next)) end = next;
    /* try with the longest run, then give back one character at a time */
    for (;;) {
        const char* res = match(ms, end, ep + 1);
        if (res) return res;
        /* s is the floor. For '+' the caller passes the position after the first matching
           character, so that one is not given back. */
        if (end <= s) return NULL;
        /* The step has to be a whole character, as a byte step could land inside one. */
        end = utf8_prev(s, end);
    }
}

static const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* next;
        /* The rest of the pattern is tried before a further character is taken, so the shortest
           run wins. */
        const char* res = match(ms, s, ep + 1);
        if (res != NULL) return res;
        if (!match_here(ms, s, p, ep, &next)) return NULL;
        s = next;
    }
}

static const char* start_capture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
    const char* res;
    int level = ms->level;
    if (level >= MAXCAPTURES) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    /* The capture must be counted before the call, since the rest of the pattern may close it or
       refer to it. On failure the count drops again, so another path starts from the same
       captures. */
    ms->level = level + 1;
    if ((res = match(ms, s, p)) == NULL) ms->level--;
    return res;
}

static const char* end_capture(MatchState* ms, const char* s, const char* p) {
    int l = capture_to_close(ms);
    const char* res;
    /* The length is in bytes. If the rest fails the capture is reopened, so an earlier choice can
       close it elsewhere: with "(a*)ab" on "aab" it is closed after two a's, reopened, and closed
       again after one. */
    ms->capture[l].len = s - ms->capture[l].init;
    if ((res = match(ms, s, p)) == NULL) ms->capture[l].len = CAP_UNFINISHED;
    return res;
}

static const char* match_capture(MatchState* ms, const char* s, int l) {
    size_t len;
    l = check_capture(ms, l);
    /* A position capture has the length -2, which as a size_t exceeds what is left of the subject,
       so a reference to it does not match. */
    len = (size_t)ms->capture[l].len;
    if ((size_t)(ms->src_end - s) >= len && memcmp(ms->capture[l].init, s, len) == 0) return s + len;
    return NULL;
}

static const char* match(MatchState* ms, const char* s, const char* p) {
    /* Each nested call spends one level and gives it back at the bottom: 200 nested calls pass and
       the next raises. An error skips the give-back; reprepstate restores the count before the
       next attempt. */
    if (ms->matchdepth-- == 0) luaL_error(ms->L, "pattern too complex");
/* Steps that need no backtracking jump here instead of calling match, so a long plain pattern
   costs no depth. A used-up pattern means success, with s as the end of the match. */
init:
    if (p != ms->p_end) {
        switch (*p) {
            case '(':
                /* An empty pair records a position: both parentheses are skipped, as there is
                   nothing to close later. */
                if (pat_byte(ms, p + 1) == ')')
                    s = start_capture(ms, s, p + 2, CAP_POSITION);
                else
                    s = start_capture(ms, s, p + 1, CAP_UNFINISHED);
                break;
            case ')':
                s = end_capture(ms, s, p + 1);
                break;
            case '$':
                /* '$' is an anchor as the last byte of the pattern and an ordinary character
                   elsewhere. */
                if (p + 1 != ms->p_end) goto dflt;
                s = (s == ms->src_end) ? s : NULL;
                break;
            case L_ESC:
                /* pat_byte gives -1 for a '%' that ends the pattern; the default case then leads
                   to class_end, which raises the error. */
                switch (pat_byte(ms, p + 1)) {
                    case 'b': {
                        const char* pend;
                        s = match_balance(ms, s, p + 2, &pend);
                        if (s != NULL) {
                            p = pend;
                            goto init;
                        }
                        break;
                    }
                    case 'f': {
                        const char* ep;
                        /* Outside the subject the neighbour counts as the zero character. "%f[%w]"
                           thus holds at the start of "ab", where prev is 0 and cur is 'a', but not
                           between a and b. It takes no text: p moves on while s stays. */
                        utfint prev = 0, cur = 0;
                        p += 2;
                        if (pat_byte(ms, p) != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                        ep = class_end(ms, p);
                        if (s > ms->src_init) decode(ms, utf8_prev(ms->src_init, s), ms->src_end, &prev);
                        if (s < ms->src_end) decode(ms, s, ms->src_end, &cur);
                        if (!match_bracket_class(ms, prev, p, ep - 1) &&
                            match_bracket_class(ms, cur, p, ep - 1)) {
                            p = ep;
                            goto init;
                        }
                        s = NULL;
                        break;
                    }
                    /* '0' is listed with the others so that check_capture refuses "%0". */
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
                        s = match_capture(ms, s, (unsigned char)p[1]);
                        if (s != NULL) {
                            p += 2;
                            goto init;
                        }
                        break;
                    default:
                        goto dflt;
                }
                break;
            default:
            dflt : {
                const char* ep = class_end(ms, p);
                const char* next = NULL;
                /* The byte after the item decides how often it may occur; anything but the four
                   operators begins the next item. */
                int op = pat_byte(ms, ep);
                if (!match_here(ms, s, p, ep, &next)) {
                    /* No character fits here. Operators that allow zero occurrences go on with the
                       rest of the pattern, while '+' and a plain item fail. */
                    if (op == '*' || op == '?' || op == '-') {
                        p = ep + 1;
                        goto init;
                    }
                    s = NULL;
                } else {
                    switch (op) {
                        case '?': {
                            const char* res = match(ms, next, ep + 1);
                            if (res != NULL) {
                                s = res;
                            } else {
                                p = ep + 1;
                                goto init;
                            }
                            break;
                        }
                        case '+':
                            /* Starts after the one required character, whereas '*' starts at s and
                               may give back everything. */
                            s = max_expand(ms, next, p, ep);
                            break;
                        case '*':
                            s = max_expand(ms, s, p, ep);
                            break;
                        case '-':
                            s = min_expand(ms, s, p, ep);
                            break;
                        default:
                            s = next;
                            p = ep;
                            goto init;
                    }
                }
                break;
            }
        }
    }
    ms->matchdepth++;
    return s;
}

static lua_Integer char_index(const MatchState* ms, const char* p) {
    /* Counts the characters before p from the start of the subject: in "éa" the 'a' at byte offset
       2 gets index 2. */
    return (lua_Integer)utf8_length(ms->src_init, p) + 1;
}

/* Pushes capture i (or the whole match when there are none) unless it is a position. */
static ptrdiff_t get_onecapture(MatchState* ms, int i, const char* s, const char* e, const char** cap) {
    if (i >= ms->level) {
        /* In a pattern without captures index 0 means the whole match; a higher index is an error. */
        if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
        *cap = s;
        return e - s;
    } else {
        /* A position capture leaves a number on the Lua stack; for text nothing is pushed, and
           *cap with the length is the answer. Callers must test for CAP_POSITION before they use
           the length. */
        ptrdiff_t capl = ms->capture[i].len;
        *cap = ms->capture[i].init;
        if (capl == CAP_UNFINISHED)
            luaL_error(ms->L, "unfinished capture");
        else if (capl == CAP_POSITION)
            lua_pushinteger(ms->L, char_index(ms, ms->capture[i].init));
        return capl;
    }
}

static void push_onecapture(MatchState* ms, int i, const char* s, const char* e) {
    const char* cap;
    ptrdiff_t l = get_onecapture(ms, i, s, e, &cap);
    if (l != CAP_POSITION) lua_pushlstring(ms->L, cap, (size_t)l);
}

static int push_captures(MatchState* ms, const char* s, const char* e) {
    int i;
    /* A find passes a null s, so without captures it adds nothing after its two indices; the other
       callers get the whole match. */
    int nlevels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, nlevels, "too many captures");
    for (i = 0; i < nlevels; i++) push_onecapture(ms, i, s, e);
    return nlevels;
}

static int nospecials(const char* p, size_t l) {
    size_t i;
    /* strchr would also find the terminator of SPECIALS, so a zero byte is ruled out first and
       counts as plain. */
    for (i = 0; i < l; i++)
        if (p[i] != '\0' && strchr(SPECIALS, p[i])) return 0;
    return 1;
}

static const char* lmemfind(const char* s1, size_t l1, const char* s2, size_t l2) {
    if (l2 == 0) return s1;
    if (l2 > l1) return NULL;
    {
        const char* init;
        l2--;
        /* After both subtractions l1 is the number of places where a match can start: 5 bytes and
           a text of 2 leave 4. memchr finds the first byte and memcmp checks the others. */
        l1 = l1 - l2;
        while (l1 > 0 && (init = (const char*)memchr(s1, *s2, l1)) != NULL) {
            init++;
            if (memcmp(init, s2 + 1, l2) == 0) return init - 1;
            l1 -= (size_t)(init - s1);
            s1 = init;
        }
        return NULL;
    }
}

static void prepstate(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    /* Sets what stays the same for a subject and pattern. level is left to reprepstate, which has
       to run before each attempt. */
    ms->L = L;
    ms->matchdepth = MAXCCALLS;
    ms->src_init = s;
    ms->src_end = s + ls;
    ms->p_end = p + lp;
}

static void reprepstate(MatchState* ms) {
    ms->level = 0;
    ms->matchdepth = MAXCCALLS;
}

/* Start of the character at the init argument (a character index, 1 by default); NULL when it
 * lies past the end of the subject. */
static const char* find_init(lua_State* L, int arg, const char* s, const char* e) {
    lua_Integer idx = luaL_optinteger(L, arg, 1);
    const char* init;
    /* 0 counts as 1, and a negative index that finds no character is clamped to the start of the
       subject. */
    if (idx == 0) idx = 1;
    init = utf8_relat(s, e, idx);
    if (init == NULL && idx < 0) init = s;
    return init;
}

static int str_find_aux(lua_State* L, int find) {
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* init = find_init(L, 3, s, s + ls);
    if (init == NULL) {
        luaL_pushfail(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || nospecials(p, lp))) {
        const char* s2 = lmemfind(init, ls - (size_t)(init - s), p, lp);
        if (s2) {
            /* Byte offsets become character indices with the end included: "é" in "aéb" starts at
               offset 1 and ends before offset 3, which gives 2 and 2. */
            lua_pushinteger(L, (lua_Integer)utf8_length(s, s2) + 1);
            lua_pushinteger(L, (lua_Integer)utf8_length(s, s2 + lp));
            return 2;
        }
    } else {
        MatchState ms;
        const char* s1 = init;
        /* A leading '^' is cut off and leaves a single attempt, at init. */
        int anchor = (lp > 0 && *p == '^');
        if (anchor) {
            p++;
            lp--;
        }
        prepstate(&ms, L, s, ls, p, lp);
        for (;;) {
            const char* res;
            utfint c;
            reprepstate(&ms);
            if ((res = match(&ms, s1, p)) != NULL) {
                if (find) {
                    lua_pushinteger(L, char_index(&ms, s1));
                    lua_pushinteger(L, (lua_Integer)utf8_length(s, res));
                    return push_captures(&ms, NULL, 0) + 2;
                }
                return push_captures(&ms, s1, res);
            }
            /* The end of the subject is tested after the attempt, so a pattern that matches empty
               text can still succeed there. */
            if (anchor || s1 >= ms.src_end) break;
            s1 = decode(&ms, s1, ms.src_end, &c);
        }
    }
    luaL_pushfail(L);
    return 1;
}

int lutf8_find(lua_State* L) {
    return str_find_aux(L, 1);
}

int lutf8_match(lua_State* L) {
    return str_find_aux(L, 0);
}

/* Lives in a userdata held by the iterator closure, so the search position survives between calls. */
typedef struct GMatchState {
    const char* src;       /* where the next search starts */
    const char* p;         /* pattern */
    const char* lastmatch; /* end of the last match, so an empty match right after it is skipped */
    MatchState ms;
} GMatchState;

static int gmatch_aux(lua_State* L) {
    GMatchState* gm = (GMatchState*)lua_touserdata(L, lua_upvalueindex(3));
    const char* src = gm->src;
    if (src == NULL) return 0; /* started past the end: the pattern is never tried */
    /* The iterator may be called from another coroutine than the one that made it, so pushes and
       errors must use the current state. */
    gm->ms.L = L;
    for (;;) {
        const char* e;
        utfint c;
        reprepstate(&gm->ms);
        /* With "a*" on "ab" the first call gives "a", ending at offset 1. The second finds an
           empty match with that same end, skips it, moves past b and gives the empty match at
           offset 2. */
        if ((e = match(&gm->ms, src, gm->p)) != NULL && e != gm->lastmatch) {
            gm->src = gm->lastmatch = e;
            return push_captures(&gm->ms, src, e);
        }
        if (src >= gm->ms.src_end) break;
        src = decode(&gm->ms, src, gm->ms.src_end, &c);
    }
    return 0;
}

int lutf8_gmatch(lua_State* L) {
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* init = find_init(L, 3, s, s + ls);
    GMatchState* gm;
    lua_settop(L, 2); /* the closure keeps both strings alive */
    gm = (GMatchState*)lua_newuserdatauv(L, sizeof(GMatchState), 0);
    prepstate(&gm->ms, L, s, ls, p, lp);
    /* A leading '^' is not cut off here, so the matcher compares it as an ordinary character. */
    gm->p = p;
    gm->lastmatch = NULL;
    gm->src = init; /* NULL past the end: the iterator answers nothing */
    lua_pushcclosure(L, gmatch_aux, 3);
    return 1;
}

static void add_s(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t l;
    lua_State* L = ms->L;
    const char* news = lua_tolstring(L, 3, &l);
    const char* p;
    /* Copies the text between escapes and expands "%0" to the match, "%1" to "%9" to a capture and
       "%%" to a percent sign. A byte search is enough, as '%' does not occur inside a multibyte
       UTF-8 character. */
    while ((p = (const char*)memchr(news, L_ESC, l)) != NULL) {
        luaL_addlstring(b, news, (size_t)(p - news));
        p++; /* skip the escape */
        if (p >= news + l) {
            luaL_error(L, "invalid use of '%c' in replacement string", L_ESC);
        } else if (*p == L_ESC) {
            luaL_addchar(b, *p);
        } else if (*p == '0') {
            luaL_addlstring(b, s, (size_t)(e - s));
        } else if (*p >= '1' && *p <= '9') {
            const char* cap;
            ptrdiff_t resl = get_onecapture(ms, *p - '1', s, e, &cap);
            /* get_onecapture has left the number on top of the stack, where luaL_addvalue takes
               it. */
            if (resl == CAP_POSITION)
                luaL_addvalue(b);
            else
                luaL_addlstring(b, cap, (size_t)resl);
        } else {
            luaL_error(L, "invalid use of '%c' in replacement string", L_ESC);
        }
        l -= (size_t)(p + 1 - news);
        news = p + 1;
    }
    luaL_addlstring(b, news, l);
}

/* Adds the replacement of the match [s, e); answers whether the text changed. */
static int add_value(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr) {
    lua_State* L = ms->L;
    switch (tr) {
        case LUA_TFUNCTION: {
            int n;
            /* lua_call removes the function and its arguments, so a copy is called and argument 3
               stays for the next match. */
            lua_pushvalue(L, 3);
            n = push_captures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        case LUA_TTABLE:
            /* The key is the first capture, or the whole match without captures; lua_gettable
               replaces it with the value found. */
            push_onecapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
        default:
            add_s(ms, b, s, e);
            return 1;
    }
    if (!lua_toboolean(L, -1)) { /* nil or false keeps the original text */
        /* The value has to be popped first, because the buffer expects the stack as it left it. */
        lua_pop(L, 1);
        luaL_addlstring(b, s, (size_t)(e - s));
        return 0;
    }
    /* lua_isstring accepts numbers too, so they are added as their text. */
    if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
    return 1;
}

int lutf8_gsub(lua_State* L) {
    size_t srcl, lp;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastmatch = NULL;
    int tr = lua_type(L, 3);
    /* The default does not cut the work short: at most one match starts at each byte, plus an
       empty one at the end. */
    lua_Integer max_s = luaL_optinteger(L, 4, (lua_Integer)srcl + 1);
    int anchor = (lp > 0 && *p == '^');
    lua_Integer n = 0;
    int changed = 0;
    MatchState ms;
    luaL_Buffer b;
    luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                     "string/function/table");
    luaL_buffinit(L, &b);
    if (anchor) {
        p++;
        lp--;
    }
    prepstate(&ms, L, src, srcl, p, lp);
    while (n < max_s) {
        const char* e;
        reprepstate(&ms);
        /* For "%w*" on "abc" the first match takes the whole text. The empty one after it ends
           where lastmatch does and is dropped, so n is 1. */
        if ((e = match(&ms, src, p)) != NULL && e != lastmatch) {
            n++;
            /* The bitwise or runs add_value each time, and changed stays set once a replacement
               has gone in. */
            changed = add_value(&ms, &b, src, e, tr) | changed;
            src = lastmatch = e;
        } else if (src < ms.src_end) { /* otherwise copy one character */
            utfint c;
            const char* next = decode(&ms, src, ms.src_end, &c);
            luaL_addlstring(&b, src, (size_t)(next - src));
            src = next;
        } else {
            break;
        }
        if (anchor) break;
    }
    /* Without a replacement the subject itself is returned and the buffer is abandoned. */
    if (!changed) {
        lua_pushvalue(L, 1);
    } else {
        /* The loop can stop early, at max_s or after an anchored attempt, so the rest of the
           subject is copied as it stands. */
        luaL_addlstring(&b, src, (size_t)(ms.src_end - src));
        luaL_pushresult(&b);
    }
    /* n also counts the matches whose function or table gave nil or false and which kept their
       text. */
    lua_pushinteger(L, n);
    return 2;
}
