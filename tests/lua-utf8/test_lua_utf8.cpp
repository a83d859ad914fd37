// The lua-utf8 library driven through a real Lua state: each function on multi-byte text, negative
// indices, malformed UTF-8, widths, case data, escapes, and the loadable module file.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "lua_utf8.h"

namespace {

// The expression is pasted between the parentheses of a show(...) call, so it may be a list: two
// calls separated by a comma give their results one after the other in a single expected text.
struct Case {
    const char* expr;      // a Lua expression
    const char* expected;  // its results joined by ",", or "error: " and a part of the message
};

// Joins the results of a call as text; nil and booleans show as Lua prints them.
constexpr const char* kShow = R"(
function show(...)
    local t = {}
    for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end
    return table.concat(t, ",")
end
function collect(f, ...)
    local t = {}
    for a, b in f(...) do t[#t + 1] = b == nil and tostring(a) or (tostring(a) .. ":" .. tostring(b)) end
    return table.concat(t, "|")
end
)";

// Every test runs in its own Lua state, with this library as the global utf8 and the helpers show
// and collect defined. Most tests are tables of cases passed to expect_cases; longer Lua programs
// go through run.
class LuaUtf8Test : public ::testing::Test {
protected:
    // The order matters: luaL_openlibs sets the global utf8 to Lua's own library, so ours has to
    // be stored afterwards or it would be overwritten. Just the global changes;
    // package.loaded.utf8 still holds Lua's table.
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        // Our library takes the place of Lua's own utf8, as the engine's state opener does.
        lua_pushcfunction(L, lua_utf8_open);
        lua_call(L, 0, 1);
        lua_setglobal(L, "utf8");
        // show counts with select('#'), so nils in any place survive: a failed utf8.len shows as
        // "nil,2". collect runs a generic for loop over f(...) and joins the steps with "|", each
        // as "a:b", or as "a" alone when the second value is nil.
        ASSERT_EQ(luaL_dostring(L, kShow), LUA_OK) << lua_tostring(L, -1);
    }
    void TearDown() override { lua_close(L); }

    // Evaluates expr and answers its results through show(), or "error: <message>".
    std::string eval(const std::string& expr) {
        // The old stack height is restored at the end, whichever way the chunk went, so thousands
        // of evaluations cannot fill the stack.
        const int top = lua_gettop(L);
        std::string chunk = "return show(" + expr + ")";
        std::string result;
        // A syntax error and a runtime error take the same path: both leave their message on top
        // of the stack, and the case sees it behind "error: ". On success show has reduced all
        // results to the one string that lua_pcall is asked for.
        if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
            result = std::string("error: ") + lua_tostring(L, -1);
        else
            result = lua_tostring(L, -1);
        // The text has been copied into result by now; after this call the collector may free the
        // Lua string that it came from.
        lua_settop(L, top);
        return result;
    }

    // Runs each case and keeps going after a mismatch, so one run reports all the failures of a
    // table. Ordinary results have to match in full, while errors are matched by a part of their
    // message, because Lua puts the position or the function name around it.
    void expect_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const std::string got = eval(c.expr);
            const std::string want = c.expected;
            // rfind with start position 0 is a test for a prefix. The 7 below is the length of
            // "error: ", so the rest of want is what is searched for in the message. An empty rest
            // would accept any error.
            if (want.rfind("error: ", 0) == 0) {
                EXPECT_TRUE(got.rfind("error: ", 0) == 0 && got.find(want.substr(7)) != std::string::npos)
                    << c.expr << "\n  gave " << got << "\n  want " << want;
            } else {
                EXPECT_EQ(got, want) << c.expr;
            }
        }
    }

    // Runs a chunk that must not fail; answers its first result as text.
    std::string run(const char* chunk) {
        // An error is reported as a test failure and answered with an empty string. A test that
        // expects "" therefore still fails when its chunk raises. Results that are neither strings
        // nor numbers also come back empty.
        const int top = lua_gettop(L);
        std::string result;
        if (luaL_loadstring(L, chunk) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(L, -1);
        } else if (lua_isstring(L, -1)) {
            result = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return result;
    }

    // Owned by the fixture: opened in SetUp and closed in TearDown, so pointers to Lua strings
    // must not outlive the test.
    lua_State* L = nullptr;
};

// The opener is called here as an ordinary C++ function, so its table lands on the current stack
// and is popped again. The name check uses the global set in SetUp. The names are sorted because
// pairs has no fixed order, and the full list is compared, so an added function fails the test
// until it is listed here too.
TEST_F(LuaUtf8Test, OpenerPushesOneTableWithExactlyTheLibraryNames) {
    const int top = lua_gettop(L);
    ASSERT_EQ(lua_utf8_open(L), 1);
    EXPECT_EQ(lua_gettop(L), top + 1);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(run(R"~(
        local names = {}
        for k, v in pairs(utf8) do names[#names + 1] = k .. "=" .. type(v) end
        table.sort(names)
        return table.concat(names, " "))~"),
              "byte=function char=function charpattern=string charpos=function codepoint=function "
              "codes=function escape=function find=function fold=function gmatch=function gsub=function "
              "insert=function len=function lower=function match=function ncasecmp=function next=function "
              "offset=function remove=function reverse=function sub=function title=function upper=function "
              "width=function widthindex=function");
    // charpattern is used with Lua's byte-based string.gmatch and has to split the text into whole
    // characters of 1, 2, 3 and 4 bytes.
    EXPECT_EQ(
        run(R"~(return collect(string.gmatch, "a\u{E9}\u{4E2D}\u{1F600}", "(" .. utf8.charpattern .. ")"))~"),
        "a|é|中|😀");
}

// The range is given in bytes and the answer in characters. 中国人 takes 9 bytes with characters
// starting at 1, 4 and 7, so starting at 4 leaves 2 and starting at -3, which is byte 7, leaves 1.
// Position 10, one past the end, is allowed and gives 0. A start inside a character or malformed
// text gives nil and the byte position of the trouble, while positions out of range raise an
// error.
TEST_F(LuaUtf8Test, LenCountsCharactersBetweenBytePositions) {
    // With the lax flag the call does not fail on malformed bytes. Starting inside a character,
    // the leftover continuation bytes count as one: 中国人 from byte 2 gives 3, for the rest of 中 and
    // the two characters after it. "\xed\xa0\x80" encodes the surrogate U+D800, which strict mode
    // refuses.
    expect_cases({
        {R"~(utf8.len(""))~", "0"},
        {R"~(utf8.len("aé中😀"))~", "4"},
        {R"~(utf8.len("中国人", 4))~", "2"},
        {R"~(utf8.len("中国人", -3))~", "1"},
        {R"~(utf8.len("中国人", 1, 3))~", "1"},
        {R"~(utf8.len("中国人", 10))~", "0"},
        {R"~(utf8.len("中国人", 2))~", "nil,2"},
        {R"~(utf8.len("a\xffb"))~", "nil,2"},
        {R"~(utf8.len("\xed\xa0\x80"))~", "nil,1"},
        {R"~(utf8.len("\xed\xa0\x80", 1, -1, true))~", "1"},
        {R"~(utf8.len("\xf4\x90\x80\x80", 1, -1, true))~", "1"},
        // lax decodes nothing: every byte outside 0x80..0xBF starts a character.
        {R"~(utf8.len("\xc0\x80", 1, -1, true))~", "1"},
        {R"~(utf8.len("\234\128\97", 1, -1, true))~", "2"},
        {R"~(utf8.len("\240\128\128\128\128", 1, -1, true))~", "1"},
        {R"~(utf8.len("\xff\xfe", 1, -1, true), utf8.len("\x80\x80a", 1, -1, true))~", "2,2"},
        {R"~(utf8.len("中国人", 2, -1, true))~", "3"},
        {R"~(utf8.len("\234\128\97"))~", "nil,1"},
        {R"~(utf8.len("a\xed\xa0\x80"))~", "nil,2"},
        {R"~(utf8.len("\xe4\xb8"))~", "nil,1"},
        {R"~(utf8.len("abc", 5))~", "error: initial position out of bounds"},
        {R"~(utf8.len("abc", 1, 4))~", "error: final position out of bounds"},
        {R"~(utf8.len())~", "error: bad argument #1"},
    });
}

// Indices count characters, and negative ones count from the end. Ranges that reach beyond the
// text are clamped as in string.sub: -10 to 1 on three characters gives the first, but -10 to -10
// lies wholly before the text and gives nothing. The extreme integers check that this clamping
// does not overflow. Despite its name, byte answers code points, so 中 gives 20013 (0x4E2D) and not
// its first byte.
TEST_F(LuaUtf8Test, SubAndByteTakeCharacterIndices) {
    expect_cases({
        {R"~(utf8.sub("中国人abc", 2, 4))~", "国人a"},
        {R"~(utf8.sub("中国人", -2))~", "国人"},
        {R"~(utf8.sub("中国人", 2, -2))~", "国"},
        {R"~(utf8.sub("中国人", 0))~", "中国人"},
        {R"~(utf8.sub("中国人", 3, 2))~", ""},
        {R"~(utf8.sub("中国人", 4))~", ""},
        {R"~(utf8.sub("中国人", -10, 1))~", "中"},
        {R"~(utf8.sub("中国人", -10, -10))~", ""},
        {R"~(utf8.sub("中国人", 1, 100))~", "中国人"},
        {R"~(utf8.sub("中国人", math.mininteger, math.maxinteger))~", "中国人"},
        {R"~(utf8.sub("", 1))~", ""},
        {R"~(utf8.byte("中国"))~", "20013"},
        {R"~(utf8.byte("中国", 1, -1))~", "20013,22269"},
        {R"~(utf8.byte("中国", -1))~", "22269"},
        {R"~(utf8.byte("中国", 3))~", ""},
        {R"~(utf8.byte("a\xffb", 1, -1))~", "error: invalid UTF-8 code"},
    });
}

// These functions follow Lua's own utf8 library and take byte positions, unlike sub and byte:
// codepoint at 4 reads the second character of 中国. offset turns a character count into a byte
// position. The third character of 中国人 starts at 7, the fourth place is one past the end at 10,
// and a fifth gives nil. A count of 0 goes back to the start of the character that holds the given
// byte, so byte 5 gives 4.
TEST_F(LuaUtf8Test, CharCodepointOffsetAndCodesFollowLuaUtf8Rules) {
    // char accepts values up to 0x7FFFFFFF, which take the old six-byte form that begins with 253.
    // codes yields byte positions, so after the one-byte a and the three-byte 中 the emoji is found
    // at 5. A stray continuation byte raises an error even when it follows a valid character.
    expect_cases({
        {R"~(utf8.char(72, 0x4E2D, 0x1F600))~", "H中😀"},
        {R"~(utf8.char())~", ""},
        {R"~(string.byte(utf8.char(0x7FFFFFFF), 1, -1))~", "253,191,191,191,191,191"},
        {R"~(utf8.char(-1))~", "error: value out of range"},
        {R"~(utf8.char(0x80000000))~", "error: value out of range"},
        {R"~(utf8.codepoint("中国", 1, -1))~", "20013,22269"},
        {R"~(utf8.codepoint("中国", 4))~", "22269"},
        {R"~(utf8.codepoint("abc", 3, 2))~", ""},
        {R"~(utf8.codepoint("中国", 2))~", "error: invalid UTF-8 code"},
        {R"~(utf8.codepoint("\xed\xa0\x80"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.codepoint("\xed\xa0\x80", 1, 1, true))~", "55296"},
        {R"~(utf8.codepoint("abc", 0))~", "error: out of bounds"},
        {R"~(utf8.codepoint("abc", 1, 4))~", "error: out of bounds"},
        {R"~(utf8.offset("中国人", 0))~", "1"},
        {R"~(utf8.offset("中国人", 3))~", "7"},
        {R"~(utf8.offset("中国人", 4))~", "10"},
        {R"~(utf8.offset("中国人", 5))~", "nil"},
        {R"~(utf8.offset("中国人", -1))~", "7"},
        {R"~(utf8.offset("中国人", -3))~", "1"},
        {R"~(utf8.offset("中国人", -4))~", "nil"},
        {R"~(utf8.offset("中国人", 0, 5))~", "4"},
        {R"~(utf8.offset("中国人", 2, 4))~", "7"},
        {R"~(utf8.offset("中国人", 1, 5))~", "error: initial position is a continuation byte"},
        {R"~(utf8.offset("中国人", 1, 11))~", "error: position out of bounds"},
        {R"~(collect(utf8.codes, "a中😀"))~", "1:97|2:20013|5:128512"},
        {R"~(collect(utf8.codes, ""))~", ""},
        {R"~(collect(utf8.codes, "\xed\xa0\x80", true))~", "1:55296"},
        {R"~(collect(utf8.codes, "a\xffb"))~", "error: invalid UTF-8 code"},
        {R"~(collect(utf8.codes, "\x80a"))~", "error: invalid UTF-8 code"},
        {R"~(collect(utf8.codes, "a\x80"))~", "error: invalid UTF-8 code"},
    });
}

// Strict reverse moves a base character together with the marks that follow it; a mark at the very
// start has no base and moves alone. The lax form reverses sequence by sequence, so marks come
// loose from their base. insert puts text before the given character: -1 means before the last
// one, and 0 or length + 1 means the end. remove without positions takes the last character, and
// with one position everything from there on.
TEST_F(LuaUtf8Test, ReverseInsertAndRemoveKeepCharactersWhole) {
    expect_cases({
        {R"~(utf8.reverse("中国人a"))~", "a人国中"},
        {R"~(utf8.reverse(""))~", ""},
        {R"~(utf8.reverse("a\xffb"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.reverse("a\xffb", true) == "b\xffa")~", "true"},
        // Strict: combining characters stay after the character they follow.
        {R"~(utf8.reverse("नमस्ते"))~", "तेस्मन"},
        {R"~(utf8.reverse("ae\u{301}\u{302}b"))~", "be\u0301\u0302a"},
        {R"~(utf8.reverse("\u{301}ab"))~", "ba\u0301"},
        {R"~(utf8.reverse("a\xed\xa0\x80"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.reverse("\xe4\xb8"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.reverse("a\x80"))~", "error: invalid UTF-8 code"},
        // lax: byte sequences reversed as they stand, combining characters too.
        {R"~(utf8.reverse("नमस्ते ", true))~", " ेत्समन"},
        {R"~(utf8.reverse("a\xed\xa0\x80", true) == "\xed\xa0\x80a")~", "true"},
        {R"~(utf8.insert("中国", "人"))~", "中国人"},
        {R"~(utf8.insert("中国", 1, "人"))~", "人中国"},
        {R"~(utf8.insert("中国", 2, "人"))~", "中人国"},
        {R"~(utf8.insert("中国", 3, "人"))~", "中国人"},
        {R"~(utf8.insert("中国", 0, "人"))~", "中国人"},
        {R"~(utf8.insert("中国", -1, "人"))~", "中人国"},
        {R"~(utf8.insert("中国", -2, "人"))~", "人中国"},
        {R"~(utf8.insert("中国", 4, "人"))~", "error: invalid index"},
        {R"~(utf8.insert("中国", -3, "人"))~", "error: invalid index"},
        {R"~(utf8.insert("中国", 1))~", "error: bad argument #3"},
        {R"~(utf8.remove("中国人"))~", "中国"},
        {R"~(utf8.remove("中国人", 2))~", "中"},
        {R"~(utf8.remove("中国人", 2, 2))~", "中人"},
        {R"~(utf8.remove("中国人", -2, -2))~", "中人"},
        {R"~(utf8.remove("中国人", 1, -1))~", ""},
        {R"~(utf8.remove("中国人", 4))~", "中国人"},
        {R"~(utf8.remove("中国人", 3, 2))~", "中国人"},
    });
}

// For charpos a single number is a character index: 3 gives byte 7. With a second number the first
// becomes a byte position, moved back to the start of its character if needed, and the second is
// the number of characters to move: 5 with 0 gives 4, and 7 with -2 gives 1. Leaving the text at
// either end gives no results at all.
TEST_F(LuaUtf8Test, CharposAndNextMoveByCharactersFromBytePositions) {
    // next moves on by one character unless told otherwise. Without a position it gives the first
    // character, and past the last one it gives nothing. That is the protocol of a generic for
    // loop, so the case with collect can use next itself as the iterator, with the text as its
    // state.
    expect_cases({
        {R"~(utf8.charpos("中国人"))~", "1,20013"},
        {R"~(utf8.charpos("中国人", 3))~", "7,20154"},
        {R"~(utf8.charpos("中国人", -1))~", "7,20154"},
        {R"~(utf8.charpos("中国人", -3))~", "1,20013"},
        {R"~(utf8.charpos("中国人", 4))~", ""},
        {R"~(utf8.charpos("中国人", 4, 1))~", "7,20154"},
        {R"~(utf8.charpos("中国人", 5, 0))~", "4,22269"},
        {R"~(utf8.charpos("中国人", 7, -2))~", "1,20013"},
        {R"~(utf8.charpos(""))~", ""},
        {R"~(utf8.next("中国人"))~", "1,20013"},
        {R"~(utf8.next("中国人", 4))~", "7,20154"},
        {R"~(utf8.next("中国人", 7))~", ""},
        {R"~(utf8.next("中国人", 7, -1))~", "4,22269"},
        {R"~(utf8.next("中国人", 1, 2))~", "7,20154"},
        {R"~(utf8.next("中国人", 100))~", ""},
        {R"~(collect(function(s) return utf8.next, s end, "a中😀"))~", "1:97|2:20013|5:128512"},
        {R"~(utf8.next("a\xff", 1))~", "error: invalid UTF-8 code"},
    });
}

// The mappings go from one character to one character, so ß stays as it is in upper case and does
// not become SS. title maps each character of the text, not just the first of a word, which is why
// hello becomes HELLO. A number is taken as a code point and answered as one: 0x391 gives 945. A
// number with no mapping, such as -5, comes back unchanged.
TEST_F(LuaUtf8Test, CaseMappingsFollowUnicodeSimpleMappings) {
    // ncasecmp compares folded characters, so Σ, σ and ς are equal, and a text that is a prefix of
    // the other sorts first. Malformed text raises an error when the comparison gets to it:
    // "a\xff" against "ab" has to decode the bad byte, while against "a" the other text has
    // already ended and the answer is 1.
    expect_cases({
        {R"~(utf8.upper("abcäöü中"))~", "ABCÄÖÜ中"},
        {R"~(utf8.lower("ÀÉÎ ΣΑΣ"))~", "àéî σασ"},
        {R"~(utf8.upper("ß"))~", "ß"},
        {R"~(utf8.upper("ǆ"))~", "Ǆ"},
        {R"~(utf8.title("ǆ"))~", "ǅ"},
        {R"~(utf8.lower("ǅ"))~", "ǆ"},
        {R"~(utf8.title("hello"))~", "HELLO"},
        {R"~(utf8.lower("İ"))~", "i"},
        {R"~(utf8.fold("ẞ"))~", "ß"},
        {R"~(utf8.fold("ΣΑς"))~", "σασ"},
        {R"~(utf8.fold("Ａ"))~", "ａ"},
        {R"~(utf8.upper(97), utf8.lower(0x391), utf8.title(0x1C6), utf8.fold(0x1E9E))~", "65,945,453,223"},
        {R"~(utf8.upper(-5))~", "-5"},
        {R"~(utf8.upper({}))~", "error: number/string expected, got table"},
        {R"~(utf8.lower("A\xff"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.ncasecmp("abc", "ABC"))~", "0"},
        {R"~(utf8.ncasecmp("ÄÖÜ", "äöü"))~", "0"},
        {R"~(utf8.ncasecmp("ΣΑΣ", "σας"))~", "0"},
        {R"~(utf8.ncasecmp("abc", "abd"))~", "-1"},
        {R"~(utf8.ncasecmp("b", "A"))~", "1"},
        {R"~(utf8.ncasecmp("ab", "abc"))~", "-1"},
        {R"~(utf8.ncasecmp("abc", "ab"))~", "1"},
        {R"~(utf8.ncasecmp("", ""))~", "0"},
        {R"~(utf8.ncasecmp("a\xff", "ab"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.ncasecmp("a\xff", "a"))~", "1"},
    });
}

// Digits after % or %u are decimal and after %x hexadecimal, with or without braces: %xABC gives
// 2748. Braces end the number explicitly, so a digit can follow as plain text. A % before any
// other character yields that character, %u without digits yields u, and a % at the very end
// stays. Values above 0x7FFFFFFF raise an error, and so does a run of digits too long for an
// integer, which must not wrap into range.
TEST_F(LuaUtf8Test, EscapeTurnsNumbersIntoCharacters) {
    expect_cases({
        {R"~(utf8.byte(utf8.escape("%123%u123%{123}%u{123}%xABC%x{ABC}"), 1, -1))~",
         "123,123,123,123,2748,2748"},
        {R"~(utf8.escape("%%123%?%d%%u"))~", "%123?d%u"},
        {R"~(utf8.escape("%x{4e2d}%u{25991}%X4E2D%U25991"))~", "中文中文"},
        {R"~(utf8.escape("中%中"))~", "中中"},
        {R"~(utf8.escape("100%"))~", "100%"},
        {R"~(utf8.escape("%u"))~", "u"},
        {R"~(string.byte(utf8.escape("%x{7FFFFFFF}"), 1, -1))~", "253,191,191,191,191,191"},
        {R"~(utf8.escape("%x{80000000}"))~", "error: escape value out of range"},
        {R"~(utf8.escape("%99999999999999999999"))~", "error: escape value out of range"},
        {R"~(utf8.escape("%{12a}"))~", "error: invalid escape 'a'"},
        {R"~(utf8.escape("\xff"))~", "error: invalid UTF-8 code"},
    });
}

// The second argument makes characters of ambiguous width, such as α, count as two columns. The
// third is the width given to characters that would otherwise take none: a followed by a combining
// accent is 1 + 2 = 3 with a default of 2. A number is measured as a single code point. In the
// Hindi word two of the six characters are marks, so 4 columns plus 1 for the control give 5.
TEST_F(LuaUtf8Test, WidthsFollowEastAsianWidthAndCombiningMarks) {
    // widthindex goes the other way, from a column to a character. It answers the character index,
    // the column within that character and the character's width: column 3 of 中文 is the first of
    // the two columns of the second character, hence 2,1,2. A column past the end gives a single
    // value, one more than the number of characters. In the extreme cases twice math.mininteger
    // wraps to 0.
    expect_cases({
        {R"~(utf8.width("abc"))~", "3"},
        {R"~(utf8.width("中文"))~", "4"},
        {R"~(utf8.width("한글"))~", "4"},
        {R"~(utf8.width("Ａ"))~", "2"},
        {R"~(utf8.width("ｱ"))~", "1"},
        {R"~(utf8.width("😀"))~", "2"},
        {R"~(utf8.width("e\u{301}"))~", "1"},
        {R"~(utf8.width("\u{200D}"))~", "0"},
        {R"~(utf8.width("\u{AD}"), utf8.width("\u{AD}", true))~", "1,2"},
        {R"~(utf8.width("\u{3099}"), utf8.width("\u{301}", true))~", "0,0"},
        {R"~(utf8.width("α"), utf8.width("α", true))~", "1,2"},
        // The controls U+0001..U+001F take a column; NUL, DEL and the C1 controls none.
        {R"~(utf8.width("\t"), utf8.width("\t", false, 5), utf8.width("\2"), utf8.width(2))~", "1,1,1,1"},
        {R"~(utf8.width("नमस्ते\2"))~", "5"},
        {R"~(utf8.width(0), utf8.width(0x7F), utf8.width(0x85), utf8.width("\u{9F}", false, 3))~", "0,0,0,3"},
        {R"~(utf8.width("a\u{301}", false, 2))~", "3"},
        {R"~(utf8.width(0x4E2D), utf8.width(0x301), utf8.width(0x301, false, 5), utf8.width(0x3B1, true))~",
         "2,0,5,2"},
        {R"~(utf8.width("a\xff"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.width({}))~", "error: number/string expected, got table"},
        {R"~(utf8.widthindex("中文", 1))~", "1,1,2"},
        {R"~(utf8.widthindex("中文", 2))~", "1,2,2"},
        {R"~(utf8.widthindex("中文", 3))~", "2,1,2"},
        {R"~(utf8.widthindex("中文", 5))~", "3"},
        {R"~(utf8.widthindex("a中b", 4))~", "3,1,1"},
        {R"~(utf8.widthindex("αβ", 3, true))~", "2,1,2"},
        {R"~(utf8.widthindex("e\u{301}x", 2, false, 1))~", "2,1,1"},
        {R"~(utf8.widthindex("a\2b", 2))~", "2,1,1"},
        {R"~(utf8.widthindex("a\2b", 3))~", "3,1,1"},
        {R"~(utf8.widthindex("a\xff", 3))~", "error: invalid UTF-8 code"},
        // Extreme columns and default widths: sums wrap as Lua integers do.
        {R"~(utf8.width("\u{200D}\u{200D}", false, math.maxinteger) == math.maxinteger + math.maxinteger)~",
         "true"},
        {R"~(utf8.width("\u{200D}\u{200D}", false, math.mininteger))~", "0"},
        {R"~(utf8.widthindex("ab", math.mininteger))~", "1,-9223372036854775808,1"},
        {R"~(utf8.widthindex("\u{200D}", 50, false, -math.maxinteger))~", "2"},
    });
}

// Positions, start arguments and position captures all count characters: the second 国 is found at
// 5, where a byte search would say 13. Sets and ranges compare whole code points, so [à-ê] is a
// real range and %b takes multi-byte delimiters. The classes know letters, digits and spaces
// beyond ASCII. An empty pattern still matches one past the end, giving 4,3, but not at 5.
TEST_F(LuaUtf8Test, PatternFunctionsWorkOnCharacters) {
    // gsub counts matches, not changes: with a table or function that has no answer for a
    // character the original stays, and the count is still 3. An empty pattern matches around
    // every character, so three characters give four insertions. A replacement table that yields
    // another table raises an error when that match is reached.
    expect_cases({
        {R"~(utf8.find("中国人中国", "国"))~", "2,2"},
        {R"~(utf8.find("中国人中国", "国", 3))~", "5,5"},
        {R"~(utf8.find("中国人中国", "国", -1))~", "5,5"},
        {R"~(utf8.find("中国人中国", "国", 10))~", "nil"},
        {R"~(utf8.find("中国人", "", 4))~", "4,3"},
        {R"~(utf8.find("中国人", "", 5))~", "nil"},
        {R"~(utf8.find("中国人", "(国)(人)"))~", "2,3,国,人"},
        {R"~(utf8.find("中.国", ".", 1, true))~", "2,2"},
        {R"~(utf8.find("中国人", "[国人]+"))~", "2,3"},
        {R"~(utf8.find("中国人", "^国"))~", "nil"},
        {R"~(utf8.find("中国人", "()人"))~", "3,3,3"},
        {R"~(utf8.find("abc中 x", "%a+"))~", "1,4"},
        {R"~(utf8.find("中　国", "%s"))~", "2,2"},
        {R"~(utf8.match("key=值", "(%w+)=(%w+)"))~", "key,值"},
        {R"~(utf8.match("中国人", ".", -1))~", "人"},
        {R"~(utf8.match("中国人", "()国()"))~", "2,3"},
        {R"~(utf8.match("x«中»y", "%b«»"))~", "«中»"},
        {R"~(utf8.match("中中国", "(.)%1"))~", "中"},
        {R"~(utf8.match("aäb", "[a-z]+"))~", "a"},
        {R"~(utf8.match("àéz", "[à-ê]+"))~", "àé"},
        {R"~(utf8.match("xΑΒΓαβ", "%u+"), utf8.match("ΑΒΓαβ", "%l+"), utf8.match("x١٢٣", "%d+"))~",
         "ΑΒΓ,αβ,١٢٣"},
        {R"~(utf8.match("中国人", "^(.-)人$"))~", "中国"},
        {R"~(utf8.match("中国 人", "%f[%S]%S+", 3))~", "人"},
        {R"~(utf8.match("中", "[^国]"))~", "中"},
        {R"~(utf8.match("a\xff", ".+"))~", "error: invalid UTF-8 code"},
        {R"~(utf8.match("x", "[\xff]"))~", "error: invalid UTF-8 code"},
        {R"~(collect(utf8.gmatch, "中国 人民 abc", "%S+"))~", "中国|人民|abc"},
        {R"~(collect(utf8.gmatch, "a=中, b=国", "(%w+)=(%w+)"))~", "a:中|b:国"},
        {R"~(collect(utf8.gmatch, "中国人", "()"))~", "1|2|3|4"},
        {R"~(collect(utf8.gmatch, "中国人", ".", 2))~", "国|人"},
        {R"~(collect(utf8.gmatch, "中国人", ".", 5))~", ""},
        {R"~(utf8.gsub("中国人", "国", "X"))~", "中X人,1"},
        {R"~(utf8.gsub("中国人", ".", "%0%0"))~", "中中国国人人,3"},
        {R"~(utf8.gsub("中国人", "", "-"))~", "-中-国-人-,4"},
        {R"~(utf8.gsub("中国人", ".", {["国"] = "guo"}))~", "中guo人,3"},
        {R"~(utf8.gsub("中国人", ".", function(c) if c == "人" then return "ren" end end))~", "中国ren,3"},
        {R"~(utf8.gsub("中国人", ".", "x", 2))~", "xx人,2"},
        {R"~(utf8.gsub("中国人", "()", "%1"))~", "1中2国3人4,4"},
        {R"~(utf8.gsub("中国人", "^.", "X"))~", "X国人,1"},
        {R"~(utf8.gsub("中国人", ".", true))~", "error: bad argument #3"},
        {R"~(utf8.gsub("中国人", ".", {["国"] = {}}))~", "error: invalid replacement value (a table)"},
    });
}

// On ASCII text the character functions must answer what Lua's string library answers.
TEST_F(LuaUtf8Test, PatternFunctionsAgreeWithStringLibraryOnAscii) {
    // Each text and pattern goes through both libraries, and the results are compared as text.
    // pcall turns an error into a result, so malformed patterns such as "[a" must give the same
    // message too, and table.pack keeps the count so that nils are not lost. The cases that start
    // past the end check whether a broken pattern is reported or the search gives up first.
    // Differences are gathered and returned together, so an empty string means full agreement and
    // a failure lists each one.
    EXPECT_EQ(run(R"~(
        local cases = {
            {"hello world", "o"}, {"hello world", "o", 6}, {"hello world", "l+"}, {"hello", "(h)(e)"},
            {"hello", "()ll()"}, {"hello", "x*"}, {"hello", ".-l"}, {"hello", "^h"}, {"hello", "o$"},
            {"  trim  ", "^%s*(.-)%s*$"}, {"THE (quick) fox", "%f[%a]%a+", 5}, {"f(a(b)c)d", "%b()"},
            {"abcabc", "(abc)%1"}, {"a,b,,c", "[^,]*"}, {"key = value", "(%w+)%s*=%s*(%w+)"},
            {"a-b", "[a-]+"}, {"a]b", "[]]"}, {"1.5e10", "%d+%.?%d*"}, {"abc", "", 10}, {"abc", "b", -1},
            {"abc", "b", -2}, {"abc", "c", 0}, {"abc", "b", -100}, {"hello", "l*", 3}, {"aaa", "a-"},
            {"aaa", "a-$"}, {"[[x]]", "%[(.-)%]"}, {"%d", "%%d"}, {"a.b", "%."}, {"A1 b2", "%u%d"},
            {"tab\there", "%c"}, {"xyz09", "%x+"}, {"a+b", "a+b"}, {"abc", "%w*"}, {"", ""}, {"", "x*"},
            {"a  b", "%s-"}, {"xAy", "%Ux"}, {"x", "[a"}, {"x", "%"}, {"x", "(()"}, {"x", "%b"},
            {"x", "%fx"}, {"x", "%1"}, {"x", ")"}, {"ab", "(a)(b)%3"}, {"a.b", "[%a.]+"}, {"a", "a?a?a"},
            {"a\0\0b", "%z+"}, {"a\0b", "[%Z]+"}, {"abc", "[", 10}, {"abc", "%f[%a", 5},
        }
        local function results(f, ...)
            local r = table.pack(pcall(f, ...))
            for i = 1, r.n do r[i] = tostring(r[i]) end
            return table.concat(r, ",", 1, r.n)
        end
        local function gm(lib, s, p, i)
            local t = {}
            for a, b in lib.gmatch(s, p, i) do t[#t + 1] = tostring(a) .. "/" .. tostring(b) end
            return table.concat(t, "|")
        end
        local bad = {}
        for _, c in ipairs(cases) do
            local s, p, i = c[1], c[2], c[3]
            local checks = {
                {"find", results(string.find, s, p, i), results(utf8.find, s, p, i)},
                {"plain", results(string.find, s, p, i, true), results(utf8.find, s, p, i, true)},
                {"match", results(string.match, s, p, i), results(utf8.match, s, p, i)},
                {"gmatch", results(gm, string, s, p, i), results(gm, utf8, s, p, i)},
                {"gsub", results(string.gsub, s, p, "<%0>"), results(utf8.gsub, s, p, "<%0>")},
                {"gsub1", results(string.gsub, s, p, "[%0]", 1), results(utf8.gsub, s, p, "[%0]", 1)},
            }
            for _, k in ipairs(checks) do
                if k[2] ~= k[3] then
                    bad[#bad + 1] = k[1] .. "(" .. s .. ", " .. p .. "): " .. k[2] .. " vs " .. k[3]
                end
            end
        end
        return table.concat(bad, "\n"))~"),
              "");
}

// Every function meets malformed text, alone and beside valid arguments: each call returns or
// raises a Lua error, and the iterators they hand out do the same.
TEST_F(LuaUtf8Test, MalformedTextNeverCrashes) {
    // There are 14 texts and 11 argument lists, so every function is called 154 times, with the
    // bad text as subject, as pattern and beside extreme positions. pcall absorbs the Lua errors,
    // so the test can fail just by a crash, a memory checker's report or a loop that never ends.
    // r[1] is the status from pcall; when r[2] is a function it is an iterator, and it is run to
    // its end with r[3] and r[4] as its state and start value. The string charpattern is skipped.
    EXPECT_EQ(run(R"~(
        local bad = {"\xff", "\xc3", "\xe4\xb8", "\x80abc", "a\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\x80",
                     "\xfe\xff", "中\xe4", "\xfd\xbf\xbf\xbf\xbf\xbf", "%\xff", "[\xff", "%b\xff\xfe", "%f[\xff"}
        local function try(f, ...)
            local r = table.pack(pcall(f, ...))
            if r[1] and type(r[2]) == "function" then
                pcall(function() for _ in r[2], r[3], r[4] do end end)
            end
        end
        for _, f in pairs(utf8) do
            if type(f) == "function" then
                for _, s in ipairs(bad) do
                    try(f, s); try(f, s, 1); try(f, s, -1); try(f, s, 2, -1); try(f, s, 1, -1, true)
                    try(f, s, s); try(f, "abc" .. s, s, 2); try(f, "ab", s); try(f, s, "%0", 1)
                    try(f, s, math.maxinteger, math.mininteger); try(f, s, 0, 0)
                end
            end
        end
        return "survived")~"),
              "survived");
}

// The module file is what `require 'lua-utf8'` finds outside the engine: Lua's C searcher skips the
// part before the "-" and calls luaopen_utf8 from the file itself.
TEST(LuaUtf8Module, RequireLoadsTheBuiltModuleFile) {
    // This test opens a plain state without the fixture, so the global utf8 stays Lua's own. The
    // chunk below relies on that when it asserts that the module is a different table.
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    // An empty package.path rules out Lua source files, and cpath names just the directory of the
    // built module, so require cannot pick up a copy installed elsewhere on the machine.
    const std::string setup =
        std::string("package.path = ''\npackage.cpath = '") + LUA_UTF8_MODULE_DIR + "/?.so'";
    ASSERT_EQ(luaL_dostring(L, setup.c_str()), LUA_OK) << lua_tostring(L, -1);
    // luaL_dostring keeps all results on the stack, so the four values are read below at -4 to -1
    // in the order they are returned. The width is 2 columns for 中 and 1 for a.
    ASSERT_EQ(luaL_dostring(L, R"~(
        local u = require 'lua-utf8'
        assert(package.loaded['lua-utf8'] == u)
        assert(u ~= string and u ~= utf8)
        return u.len("中国人"), u.upper("äb"), u.width("中a"), u.len)~"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -4), 3);
    EXPECT_STREQ(lua_tostring(L, -3), "ÄB");
    EXPECT_EQ(lua_tointeger(L, -2), 3);
    // The address is taken before the stack is cleared. It is compared and not called, and that
    // has to happen before lua_close, which also unloads the module file.
    lua_CFunction from_file = lua_tocfunction(L, -1);
    lua_settop(L, 0);

    // The function came from the file, not from the copy linked into this program.
    lua_utf8_open(L);
    // lua_utf8_open has left the table of the linked copy on top of the stack. Had the module's
    // symbols been resolved to this program's copy, both len functions would have the same
    // address.
    lua_getfield(L, -1, "len");
    EXPECT_NE(from_file, nullptr);
    EXPECT_NE(from_file, lua_tocfunction(L, -1));
    lua_close(L);
}

}  // namespace
