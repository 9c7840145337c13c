// SPDX-License-Identifier: GPL-3.0-or-later
// The lexical helpers every scanner shares: field ends, keyword matching,
// case folding, symbol characters and the byte-order comparison.
#include <string>

#include <gtest/gtest.h>

#include "core/lex.h"

namespace {

// A match gives 1 only when the text begins with the keyword and the keyword is followed by the
// end of the string or a character of the keyword-end set. So "l,x" matches "l" but "list" does
// not, and ':' and '.' do not end a word. Case counts: "L" is no match for "l".
TEST(Lex, HeadMatchesWholeWordsOnly)
{
    const struct {
        const char* text;
        const char* keyword;
        int match;
    } cases[] = {
        {"l",           "l",     1},
        {"l,x",         "l",     1},
        {"list",        "l",     0},
        {"nol",         "l",     0},
        {"L",           "l",     0},
        {"",            "l",     0},
        {"nol",         "nol",   1},
        {"no",          "nol",   0},
        {"noc",         "c",     0},
        {"c ; count",   "c",     1},
        {"c:",          "c",     0},
        {"c.",          "c",     0},
        {"cx",          "c",     0},
        {"contc",       "c",     0},
        {"contc",       "contc", 1},
        // every character of the keyword-end set ends a word
        {"c\t",         "c",     1},
        {"c\n",         "c",     1},
        {"c,",          "c",     1},
        {"c+",          "c",     1},
        {"c-",          "c",     1},
        {"c]",          "c",     1},
        {"c;",          "c",     1},
        {"c*",          "c",     1},
    };
    for (const auto& c : cases) {
        // PrintToString quotes the text and escapes control characters, so the rows ending in a
        // tab or newline stay readable in a failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " " + c.keyword);
        EXPECT_EQ(head(c.text, c.keyword), c.match);
    }
}

TEST(Lex, CharacterClasses)
{
    const struct {
        // Held as int so that bytes above 0x7F arrive as positive values: 0xC1 is passed as 193,
        // not as a negative char.
        int c;
        int is_delim;
        int is_alpha;
        int is_alphan;
        // Only 'A' to 'Z' change; every other row expects its own character back.
        int mapped;
    } cases[] = {
        {' ',  1, 0, 0, ' '},
        {'\t', 1, 0, 0, '\t'},
        {'\n', 1, 0, 0, '\n'},
        {'\0', 0, 0, 0, '\0'},
        {'\r', 0, 0, 0, '\r'},
        {',',  0, 0, 0, ','},
        {'a',  0, 1, 1, 'a'},
        {'z',  0, 1, 1, 'z'},
        {'A',  0, 1, 1, 'a'},
        {'Z',  0, 1, 1, 'z'},
        {'_',  0, 1, 1, '_'},
        {'.',  0, 1, 1, '.'},
        {'0',  0, 0, 1, '0'},
        {'9',  0, 0, 1, '9'},
        {'$',  0, 0, 1, '$'},
        {'@',  0, 0, 0, '@'},   // just below 'A'
        {'[',  0, 0, 0, '['},   // just above 'Z'
        {'`',  0, 0, 0, '`'},   // just below 'a'
        {'{',  0, 0, 0, '{'},   // just above 'z'
        {'-',  0, 0, 0, '-'},
        {'#',  0, 0, 0, '#'},
        {'\'', 0, 0, 0, '\''},
        {0xC1, 0, 0, 0, 0xC1},  // 'A' + 0x80
        {0xE9, 0, 0, 0, 0xE9},
        {0xFF, 0, 0, 0, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(delim(c.c), c.is_delim);
        // white shares the column of delim: the two must agree on every row, newline included, and
        // neither takes NUL or a carriage return.
        EXPECT_EQ(white(c.c), c.is_delim);
        EXPECT_EQ(alpha(c.c), c.is_alpha);
        EXPECT_EQ(alphan(c.c), c.is_alphan);
        EXPECT_EQ(mapdn(c.c), c.mapped);
    }
}

TEST(Lex, AnyNeverMatchesTheTerminator)
{
    EXPECT_EQ(any('b', "abc"), 1);
    EXPECT_EQ(any('d', "abc"), 0);
    // A search built on strchr would fail here, because strchr also finds the terminating NUL.
    EXPECT_EQ(any('\0', "abc"), 0);
    EXPECT_EQ(any('a', ""), 0);
    // Where char is signed the byte in the string reads as -23, so it equals 233 only if compared
    // as unsigned.
    EXPECT_EQ(any(0xE9, "\xE9"), 1);
}

// Newline stops the skip although white() accepts it, so " \t x" leaves "x" but "  \n" leaves
// "\n".
TEST(Lex, SkipWhiteStopsAtNewlineAndEnd)
{
    const struct {
        const char* text;
        const char* rest;
    } cases[] = {
        {"  \n",     "\n"},
        {" \t x",    "x"},
        {"x ",       "x "},
        {"\t\t",     ""},
        {"",         ""},
        {" \r x",    "\r x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        // The returned pointer points into this buffer, which must therefore outlive the checks
        // below.
        std::string buf = c.text;
        const char* p = skip_white(buf.data());
        EXPECT_STREQ(p, c.rest);
        // Skipping moves the pointer only; the text itself must stay unchanged.
        EXPECT_EQ(buf, c.text);
    }
}

TEST(Lex, StrcmpIsByteOrderOnUnsignedCharacters)
{
    const struct {
        const char* a;
        const char* b;
        // The exact difference of the first unequal bytes, not just its sign, with the terminator
        // counting as 0: "abc" against "ab" gives 'c' - 0 = 99. The standard strcmp promises only
        // the sign.
        int difference;
    } cases[] = {
        {"abc",       "abd",      -1},
        {"abc",       "ab",       'c'},
        {"ab",        "abc",      -'c'},
        {"",          "",         0},
        {"ldaa",      "ldaa",     0},
        {"ldaa",      "ldab",     -1},
        {"ldab",      "ldad",     -2},
        {"ldad",      "ldb",      'a' - 'b'},
        {"LDAA",      "ldaa",     'L' - 'l'},
        // bytes above 0x7F sort after every ASCII character
        {"\xE9",      "z",        0xE9 - 'z'},
        {"a\x80",     "a\x7F",    1},
        {"\xFF",      "\x01",     0xFE},
        {"\x01",      "\xFF",     -0xFE},
        {"x\xFF",     "x",        0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.a)) + " " + testing::PrintToString(std::string(c.b)));
        EXPECT_EQ(strcmp_u(c.a, c.b), c.difference);
    }
}

}  // namespace
