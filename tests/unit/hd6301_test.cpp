// SPDX-License-Identifier: GPL-3.0-or-later
// What differs in the HD6301 program: unsigned character constants and its
// own opcode table under the shared lookup.
#include <cstring>
#include <string>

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

    const struct {
        const char* name;
        int op_class;
        int opcode;
        int cycles;
    } rows[] = {
        {"aba",  CL_INHERENT, 0x1B, 1},
        {"xgdx", CL_INHERENT, 0x18, 2},
        {"bsz",  CL_PSEUDO,   6,    0},
        {"zmb",  CL_PSEUDO,   6,    0},
        {"end",  CL_PSEUDO,   9,    0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const OpEntry* e = mne_look(r.name);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->mnemonic, r.name);
        EXPECT_EQ(e->op_class, r.op_class);
        EXPECT_EQ(e->opcode, r.opcode);
        EXPECT_EQ(e->cycles, r.cycles);
    }
}

TEST(Optable6301, MissesYieldNull)
{
    // 68HC11-only mnemonics, and names outside or between the rows
    for (const char* name : {"xgdy", "aby", "ldy", "idiv", "a", "zzz", "ld", "ldaa1", "LDAA", ""}) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        EXPECT_EQ(mne_look(name), nullptr);
    }
}

TEST(Optable6301, EveryRowIsFoundAsItself)
{
    for (const OpEntry& row : table) {
        SCOPED_TRACE(row.mnemonic);
        EXPECT_EQ(mne_look(row.mnemonic), &row);
    }
}

}  // namespace
