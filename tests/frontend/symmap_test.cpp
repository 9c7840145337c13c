// SPDX-License-Identifier: GPL-3.0-or-later
// Symbol maps: which names can be valued and exported, reading values from
// the value run's listing, and the exact text of the map and NoICE files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/symmap.h"

namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The value run's standard output as the front end reads it: in pieces of
// whole lines, here one line each, and at once.
bool read_output(const std::string& output, std::vector<MapSymbol>& symbols)
{
    ValueTail by_line;
    for (std::size_t from = 0; from < output.size();) {
        const std::size_t nl = output.find('\n', from);
        const std::size_t end = nl == std::string::npos ? output.size() : nl + 1;
        by_line.take(std::string_view(output).substr(from, end - from));
        from = end;
    }
    ValueTail whole;
    whole.take(output);
    std::vector<MapSymbol> copy = symbols;
    const bool read = by_line.read(symbols);
    EXPECT_EQ(whole.read(copy), read);
    for (std::size_t i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(copy[i].value, symbols[i].value);
    return read;
}

TEST(Symmap, NamesAnExpressionCanReachAndNamesNoiceTakes)
{
    const struct {
        const char* name;
        bool expression;
        bool noice;
    } cases[] = {
        {"start",   true,  true},
        {"_ok.$1",  true,  true},
        {".L2",     true,  true},
        {"x",       true,  true},
        {"Loop",    true,  true},
        {"a+b",     false, false},   // a label, but an operand reads a, then +b
        {"x:y",     false, false},
        {"ok?",     false, true},    // NoICE takes ?, an expression ends there
        {"$x",      false, true},    // never a label: the assembler rejects it
        {"1abc",    false, false},
        {"caf\xC3\xA9", false, false},
        {"",        false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expression_name(c.name), c.expression);
        EXPECT_EQ(noice_name(c.name), c.noice);
    }
}

TEST(Symmap, ValueSourceListsOneFdbPerSymbolAfterOptL)
{
    const std::vector<MapSymbol> symbols = {{"start", 0, 3}, {"x", 1, 9}, {"nop", 0, 4}};
    EXPECT_EQ(value_source(symbols), " opt l\n fdb start\n fdb x\n fdb nop\n");
    EXPECT_EQ(value_source({}), " opt l\n");
}

// The listing of the value run's own lines: the opt line has no address, each
// fdb line shows its address, then the word's two bytes.
TEST(Symmap, ValuesComeFromTheBytesOfEachFdbLine)
{
    std::vector<MapSymbol> symbols = {{"start", 0, 3}, {"neg", 0, 5}, {"x", 1, 2}};
    const std::string output =
        "e000 86 01" + blanks(14) + "start ldaa #1\n" +   // the user's own listing
        blanks(24) + " opt l\n" +
        "e002 e0 00" + blanks(14) + " fdb start\n" +
        "e004 ff ff" + blanks(14) + " fdb neg\n" +
        "e006 00 7f" + blanks(14) + " fdb x\n" +
        "Errors: 0\n";
    ASSERT_TRUE(read_output(output, symbols));
    EXPECT_EQ(symbols[0].value, 0xE000);
    EXPECT_EQ(symbols[1].value, 0xFFFF);
    EXPECT_EQ(symbols[2].value, 0x007F);
}

TEST(Symmap, CycleCountingLeftOnWidensTheLines)
{
    std::vector<MapSymbol> symbols = {{"tab", 0, 1}};
    const std::string output =
        blanks(24 + 16) + " opt l\n" +
        "0010 12 34" + blanks(14 + 16) + " fdb tab\n" +
        "Errors: 0\n";
    ASSERT_TRUE(read_output(output, symbols));
    EXPECT_EQ(symbols[0].value, 0x1234);
}

// A user's own "opt l" turns the listing on again: its lines come first,
// and only those from the last "opt l" on are the value run's.
TEST(Symmap, TheValuesFollowTheLastOptL)
{
    std::vector<MapSymbol> symbols = {{"here", 0, 1}};
    const std::string output =
        blanks(24) + " opt l\n" +
        "0100 01" + blanks(17) + "here nop\n" +
        "0101 01 02" + blanks(14) + " fdb here\n" +
        blanks(24) + " opt l\n" +
        "0103 01 00" + blanks(14) + " fdb here\n" +
        "Errors: 0\n";
    ASSERT_TRUE(read_output(output, symbols));
    EXPECT_EQ(symbols[0].value, 0x0100);
}

TEST(Symmap, AnOutputOfAnotherShapeGivesNoValues)
{
    const std::string opt = blanks(24) + " opt l\n";
    const std::string a = "0000 12 34" + blanks(14) + " fdb a\n";
    const std::string b = "0002 56 78" + blanks(14) + " fdb b\n";
    const struct {
        const char* why;
        std::string output;
    } cases[] = {
        {"no final count",        opt + a + b},
        {"a line too many",       opt + a + b + b + "Errors: 0\n"},
        {"more after the count",  opt + a + b + "Errors: 0\nx\n"},
        {"errors counted",        opt + a + b + "Errors: 1\n"},
        {"a line missing",        opt + b + "Errors: 0\n"},
        {"no opt line",           a + b + "Errors: 0\n"},
        {"out of order",          opt + b + a + "Errors: 0\n"},
        {"a message in between",  opt + a + "/tmp/x/v.asm,3: Warning --- Value truncated\n" + b + "Errors: 0\n"},
        {"a byte missing",        opt + "0000 12" + blanks(17) + " fdb a\n" + b + "Errors: 0\n"},
        {"not hex",               opt + "0000 12 3g" + blanks(14) + " fdb a\n" + b + "Errors: 0\n"},
        {"another name",          opt + "0000 12 34" + blanks(14) + " fdb ab\n" + b + "Errors: 0\n"},
        {"more text",             opt + "0000 12 34" + blanks(14) + " fdb a ; x\n" + b + "Errors: 0\n"},
        {"nothing",               ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<MapSymbol> symbols = {{"a", 0, 1, 7}, {"b", 0, 2, 8}};
        EXPECT_FALSE(read_output(c.output, symbols));
        EXPECT_EQ(symbols[0].value, 7);
        EXPECT_EQ(symbols[1].value, 8);
    }
}

TEST(Symmap, NamesSortByTheirBytes)
{
    std::vector<MapSymbol> symbols;
    for (const char* name : {"loop", "abcdefgh1", "Loop", "a_", "abcdefgh", "a", "_x", ".x", "abcdefghijklmnp",
                             "abcdefghijklmnopz", "abcdefghijklmno", "a.", "Z", "abcdefghijklmnopa", "abcdefgh0",
                             "abcdefghijklmnop"})
        symbols.push_back({name});
    reorder(symbols, name_order(symbols));
    std::vector<std::string> names;
    for (const MapSymbol& s : symbols)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{".x", "Loop", "Z", "_x", "a", "a.", "a_", "abcdefgh", "abcdefgh0",
                                               "abcdefgh1", "abcdefghijklmno", "abcdefghijklmnop",
                                               "abcdefghijklmnopa", "abcdefghijklmnopz", "abcdefghijklmnp",
                                               "loop"}));
}

TEST(Symmap, MapListsByNameThenByValue)
{
    // names sort by byte value (upper case first); equal values by name
    std::vector<MapSymbol> symbols = {
        {"start",  0, 12, 0xE000},
        {"loop",   0, 14, 0xE003},
        {"Loop",   1, 2,  0x0010},
        {"minus1", 1, 5,  0xFFFF},
        {"big",    1, 6,  0x8000},
        {"a",      0, 13, 0xE003},
        {"x",      1, 7,  0x0000},
    };
    const std::vector<std::string> files = {"main.asm", "lib/defs.asm"};
    reorder(symbols, name_order(symbols));
    EXPECT_EQ(map_text(symbols, files),
              "asm6801 symbol map: 7 symbols, by name, then by value\n"
              "Loop             $0010  lib/defs.asm:2\n"
              "a                $E003  main.asm:13\n"
              "big              $8000  lib/defs.asm:6\n"
              "loop             $E003  main.asm:14\n"
              "minus1           $FFFF  lib/defs.asm:5\n"
              "start            $E000  main.asm:12\n"
              "x                $0000  lib/defs.asm:7\n"
              "x                $0000  lib/defs.asm:7\n"
              "Loop             $0010  lib/defs.asm:2\n"
              "big              $8000  lib/defs.asm:6\n"
              "start            $E000  main.asm:12\n"
              "a                $E003  main.asm:13\n"
              "loop             $E003  main.asm:14\n"
              "minus1           $FFFF  lib/defs.asm:5\n");
}

TEST(Symmap, MapOfOneAndOfNoSymbol)
{
    EXPECT_EQ(map_text({{"only", 0, 1, 0x00AB}}, {"a b.asm"}),
              "asm6801 symbol map: 1 symbol, by name, then by value\n"
              "only             $00AB  a b.asm:1\n"
              "only             $00AB  a b.asm:1\n");
    EXPECT_EQ(map_text({}, {"a.asm"}), "asm6801 symbol map: 0 symbols, by name, then by value\n");
}

TEST(Symmap, NoiceDefinesEachSymbolItTakes)
{
    const std::vector<MapSymbol> symbols = {
        {"Loop", 0, 4, 0x0010}, {"a+b", 0, 3, 0x0002}, {"ff", 0, 5, 0xFFFF},
        {"ok?", 0, 2, 0x0001}, {"start", 0, 1, 0xE000},
    };
    EXPECT_EQ(noice_text(symbols),
              "DEFINE Loop 0x0010\n"
              "DEFINE ff 0xFFFF\n"
              "DEFINE ok? 0x0001\n"
              "DEFINE start 0xE000\n");
    EXPECT_EQ(noice_text({}), "");
}

}  // namespace
