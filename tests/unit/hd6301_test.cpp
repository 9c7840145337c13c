// SPDX-License-Identifier: GPL-3.0-or-later
// What differs in the HD6301 program: unsigned character constants and its
// own opcode table under the shared lookup.
#include <cstring>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "core/optable.h"
#include "support.h"

namespace {

using Hd6301Test = CoreTest;

TEST_F(Hd6301Test, CharacterConstantsAreUnsigned)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"'\xE9",      233},
        {"'\x80",      128},
        {"'\xFF",      255},
        {"'\x7F",      127},
        {"-'\xE9",     -233},
        {"'\xFF+1",    256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::strcpy(Operand, c.text);
        Optr = Operand;
        eval();
        EXPECT_EQ(Result, c.value);
        EXPECT_STREQ(Optr, "");
    }
}

TEST(Optable6301, FirstAndLastRows)
{
    ASSERT_EQ(table.size(), 135u);
    EXPECT_STREQ(table.front().mnemonic, "aba");
    EXPECT_STREQ(table.back().mnemonic, "xgdx");

    expect_rows({
        {"aba",  CL_INHERENT, 0x1B, 1},
        {"xgdx", CL_INHERENT, 0x18, 2},
        {"bsz",  CL_PSEUDO,   6,    0},
        {"zmb",  CL_PSEUDO,   6,    0},
        {"end",  CL_PSEUDO,   9,    0},
    });
}

TEST(Optable6301, MissesYieldNull)
{
    // 68HC11-only mnemonics, and names outside or between the rows
    expect_misses({"xgdy", "aby", "ldy", "idiv", "a", "zzz", "ld", "ldaa1", "LDAA", ""});
}

TEST(Optable6301, EveryRowIsFoundAsItself) { expect_every_row_found(); }

}  // namespace
