// SPDX-License-Identifier: GPL-3.0-or-later
// Symbol maps: which names can be exported, and the exact text of the map
// and NoICE files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/symmap.h"

namespace {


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

TEST(Symmap, MapListsByNameThenByValue)
{
    // names sort by byte value (upper case first); equal values by name
    std::vector<MapSymbol> symbols = {
        {"Loop",   1, 2,  0x0010},
        {"a",      0, 13, 0xE003},
        {"big",    1, 6,  0x8000},
        {"loop",   0, 14, 0xE003},
        {"minus1", 1, 5,  0xFFFF},
        {"start",  0, 12, 0xE000},
        {"x",      1, 7,  0x0000},
    };
    const std::vector<std::string> files = {"main.asm", "lib/defs.asm"};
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
