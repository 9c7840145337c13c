// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol table: the additive hash, shared chains, and what install and
// lookup answer and report in each pass.
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "support.h"

namespace {

using SymtabTest = CoreTest;

TEST_F(SymtabTest, HashIsTheUnsignedByteSumModuloOneHundred)
{
    // The name of 255 bytes of 0xFF sums to 255 * 255 = 65025, past the signed 16-bit maximum of
    // 32767; a sum held in such a type would turn negative and miss bucket 25.
    const struct {
        std::string name;
        int bucket;
    } cases[] = {
        {"a",                      97},
        {"ab",                     95},   // 97 + 98 = 195
        {"ba",                     95},
        {"start",                  58},   // 115 + 116 + 97 + 114 + 116 = 558
        {"\xE9",                   33},   // 233, not -23
        {"\x80\x80",               56},   // 256
        {"\xFF\xFF\xFF",           65},   // 765
        {std::string(255, '\xFF'), 25},   // 65025
        {"",                       0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(hash(c.name.c_str()), c.bucket);
    }
}

TEST_F(SymtabTest, NamesSharingAChainAreEachFound)
{
    // the first four share chain 95: byte sums 195, 195, 195 and 295
    const struct {
        // '_' is 95, so "_d" gives 95 + 100 = 195 and "_\xC8" gives 95 + 200 = 295, both bucket
        // 95. "Loop" and "loop" sum to 410 and 442: names that differ in case are separate
        // symbols.
        const char* name;
        int value;
    } symbols[] = {
        {"ab",     1},
        {"ba",     2},
        {"_d",     3},
        {"_\xC8",  4},
        {"Ab",     5},
        {"Loop",   6},
        {"loop",   7},
    };
    // Stops the test if the hash changes, since without a shared chain the lookups below would
    // prove nothing about chains.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(hash(symbols[i].name), 95) << symbols[i].name;
    // The whole set goes in before the first lookup, so a lookup in chain 95 has to tell its name
    // from the others there.
    for (const auto& s : symbols)
        EXPECT_EQ(install(s.name, s.value), 1) << s.name;
    for (const auto& s : symbols) {
        SCOPED_TRACE(s.name);
        // No symbol has the value -1, so a match below shows that this lookup set Last_sym.
        Last_sym = -1;
        const SymEntry* e = lookup(s.name);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, s.name);
        EXPECT_EQ(e->value, s.value);
        EXPECT_EQ(Last_sym, s.value);
    }
    EXPECT_EQ(Err_count, 0);
}

TEST_F(SymtabTest, InstallAndLookupPerPass)
{
    // The steps run in order on one table, which is cleared before the test but not between steps:
    // the pass 2 rows check against what pass 1 stored. Values are kept to 16 bits, so 0x12345
    // becomes 0x2345, and 0xFFFF in pass 2 agrees with the -1 of pass 1. A refused install leaves
    // the old value: "start" stays 5 after both 7 and 6.
    const struct {
        int pass;
        const char* name;
        int value;
        int result;
        const char* message;
        int value_after;  // what lookup then finds
    } steps[] = {
        {1, "start",  5,      1, "",                          5},
        {1, "start",  7,      0, "7: Symbol Redefined\n",     5},
        {1, "wide",   0x12345, 1, "",                         0x2345},
        {1, "neg",    -1,     1, "",                          -1},
        {1, "_x.y$",  8,      1, "",                          8},
        {1, ".dot",   9,      1, "",                          9},
        {1, "a+b",    10,     1, "",                          10},
        {2, "start",  5,      1, "",                          5},
        {2, "start",  6,      0, "7: Phasing Error\n",        5},
        {2, "neg",    0xFFFF, 1, "",                          -1},
        {2, "wide",   0x2345, 1, "",                          0x2345},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.name) + " in pass " + std::to_string(s.pass));
        Pass = s.pass;
        Err_count = 0;
        StdoutCapture out;
        EXPECT_EQ(install(s.name, s.value), s.result);
        // Reading the text ends the capture, so the lookup below is not part of what is compared.
        EXPECT_EQ(out.text(), s.message);
        EXPECT_EQ(Err_count, s.message[0] == '\0' ? 0 : 1);
        ASSERT_NE(lookup(s.name), nullptr);
        EXPECT_EQ(Last_sym, static_cast<std::int16_t>(s.value_after));
    }
}

TEST_F(SymtabTest, IllegalSymbolNamesInEitherPass)
{
    for (int pass : {1, 2}) {
        for (const char* name : {"1abc", "$x", "@a", "\xE9x", "-a", ""}) {
            SCOPED_TRACE(testing::PrintToString(std::string(name)) + " in pass " + std::to_string(pass));
            Pass = pass;
            Err_count = 0;
            StdoutCapture out;
            EXPECT_EQ(install(name, 1), 0);
            EXPECT_EQ(out.text(), "7: Illegal Symbol Name\n");
            EXPECT_EQ(Err_count, 1);
        }
    }
    // The loop leaves Pass at 2, where a failed lookup also reports an error.
    Pass = 1;
    EXPECT_EQ(lookup("1abc"), nullptr);
}

TEST_F(SymtabTest, FailedLookupReportsOnlyInPassTwo)
{
    install("known", 42);
    for (int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        Pass = pass;
        Err_count = 0;
        // Leaves 42 in Last_sym, so the 0 expected below must come from the failed lookup.
        lookup("known");
        EXPECT_EQ(Last_sym, 42);
        StdoutCapture out;
        EXPECT_EQ(lookup("Known"), nullptr);
        EXPECT_EQ(Last_sym, 0);
        EXPECT_EQ(out.text(), pass == 2 ? "7: Symbol Undefined on Pass 2\n" : "");
        EXPECT_EQ(Err_count, pass == 2 ? 1 : 0);
    }
}

TEST_F(SymtabTest, DiagnosticsNameTheFileWhenSeveralAreNamed)
{
    char prog[] = "asm68hc11";
    char first[] = "a.asm";
    char second[] = "b.asm";
    char* argv[] = {prog, first, second, nullptr};
    Gargv = argv;
    N_files = 2;
    // Cfn indexes Gargv, where entry 0 is the program: 2 selects "b.asm".
    Cfn = 2;
    Line_num = 12;
    install("twice", 1);
    StdoutCapture out;
    install("twice", 2);
    EXPECT_EQ(out.text(), "b.asm,12: Symbol Redefined\n");
    // argv is local to this test and reset_state leaves Gargv alone, so the pointer must not
    // outlive the array.
    Gargv = nullptr;
}

}  // namespace
