// SPDX-License-Identifier: GPL-3.0-or-later
// Mnemonic lookup over the 68HC11 table and the pseudo-op table.
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "core/optable.h"
#include "support.h"

namespace {

TEST(Optable68HC11, FirstAndLastRowsOfBothTables)
{
    ASSERT_EQ(table.size(), 155u);
    ASSERT_EQ(pseudo.size(), 17u);
    EXPECT_STREQ(table.front().mnemonic, "aba");
    EXPECT_STREQ(table.back().mnemonic, "xgdy");
    EXPECT_STREQ(pseudo.front().mnemonic, "bsz");
    EXPECT_STREQ(pseudo.back().mnemonic, "zmb");

    expect_rows({
        {"aba",  CL_INHERENT,       0x1B, 2},
        {"xgdy", CL_PAGE2_INHERENT, 0x8F, 4},
        {"bsz",  CL_PSEUDO,         6,    0},
        {"zmb",  CL_PSEUDO,         6,    0},
        {"end",  CL_PSEUDO,         9,    0},  // after a miss in the opcode table
        {"equ",  CL_PSEUDO,         5,    0},
        {"rmb",  CL_PSEUDO,         0,    0},
    });
}

TEST(Optable68HC11, MissesYieldNull)
{
    expect_misses({"a", "zzz", "ld", "ldaa1", "ldaax", "LDAA", "", "aim", "slp", "xgdz",
                   "ab", "abaa", "zmbb", "bs", "\xE9", "ldaaldaa", "ldaaldaax"});
}

TEST(Optable68HC11, EveryRowIsFoundAsItself) { expect_every_row_found(); }

// The key of an eight-byte mnemonic would also be the key of every longer
// name that begins with it, so the tables' own check refuses such a row, and
// an empty one.
constexpr OpEntry seven[] = {{"abcdefg", CL_INHERENT, 0x01, 2}};
constexpr OpEntry eight[] = {{"abcdefgh", CL_INHERENT, 0x01, 2}};
constexpr OpEntry empty[] = {{"", CL_INHERENT, 0x01, 2}};
static_assert(sorted_strictly(seven));
static_assert(!sorted_strictly(eight));
static_assert(!sorted_strictly(empty));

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
