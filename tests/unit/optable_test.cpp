// SPDX-License-Identifier: GPL-3.0-or-later
// Mnemonic lookup over the 68HC11 table and the pseudo-op table.
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "core/optable.h"

namespace {

struct Row {
    const char* mnemonic;
    int op_class;
    int opcode;
    int cycles;
};

void expect_row(const char* name, const Row& want)
{
    SCOPED_TRACE(name);
    const OpEntry* e = mne_look(name);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->mnemonic, want.mnemonic);
    EXPECT_EQ(e->op_class, want.op_class);
    EXPECT_EQ(e->opcode, want.opcode);
    EXPECT_EQ(e->cycles, want.cycles);
}

TEST(Optable68HC11, FirstAndLastRowsOfBothTables)
{
    ASSERT_EQ(table.size(), 155u);
    ASSERT_EQ(pseudo.size(), 17u);
    EXPECT_STREQ(table.front().mnemonic, "aba");
    EXPECT_STREQ(table.back().mnemonic, "xgdy");
    EXPECT_STREQ(pseudo.front().mnemonic, "bsz");
    EXPECT_STREQ(pseudo.back().mnemonic, "zmb");

    const Row rows[] = {
        {"aba",  CL_INHERENT,       0x1B, 2},
        {"xgdy", CL_PAGE2_INHERENT, 0x8F, 4},
        {"bsz",  CL_PSEUDO,         6,    0},
        {"zmb",  CL_PSEUDO,         6,    0},
        {"end",  CL_PSEUDO,         9,    0},  // after a miss in the opcode table
        {"equ",  CL_PSEUDO,         5,    0},
        {"rmb",  CL_PSEUDO,         0,    0},
    };
    for (const Row& r : rows)
        expect_row(r.mnemonic, r);
}

TEST(Optable68HC11, MissesYieldNull)
{
    for (const char* name : {"a", "zzz", "ld", "ldaa1", "ldaax", "LDAA", "", "aim", "slp", "xgdz",
                             "ab", "abaa", "zmbb", "bs", "\xE9", "ldaaldaa", "ldaaldaax"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        EXPECT_EQ(mne_look(name), nullptr);
    }
}

// Every row can be reached by the bisection, and yields itself.
TEST(Optable68HC11, EveryRowIsFoundAsItself)
{
    for (const OpEntry& row : table) {
        SCOPED_TRACE(row.mnemonic);
        EXPECT_EQ(mne_look(row.mnemonic), &row);
        EXPECT_NE(row.op_class, CL_PSEUDO);
    }
    for (const OpEntry& row : pseudo) {
        SCOPED_TRACE(row.mnemonic);
        EXPECT_EQ(mne_look(row.mnemonic), &row);
        EXPECT_EQ(row.op_class, CL_PSEUDO);
    }
}

TEST(Optable68HC11, AlternativeSpellingsAreDistinctEqualRows)
{
    const struct {
        const char* a;
        const char* b;
    } pairs[] = {
        {"ldd", "ldad"}, {"lda", "ldaa"}, {"bhs", "bcc"}, {"blo", "bcs"},
        {"lsl", "asl"},  {"cmpy", "cpy"}, {"std", "stad"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " " + p.b);
        const OpEntry* a = mne_look(p.a);
        const OpEntry* b = mne_look(p.b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->op_class, b->op_class);
        EXPECT_EQ(a->opcode, b->opcode);
        EXPECT_EQ(a->cycles, b->cycles);
    }
}

}  // namespace
