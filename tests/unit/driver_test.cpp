// SPDX-License-Identifier: GPL-3.0-or-later
// Line numbers and the error count hold values past 2^31: they neither wrap
// in the state nor in what is printed, and the exit status stays capped.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "support.h"

namespace {

static_assert(std::is_same_v<decltype(Line_num), std::int64_t>);
static_assert(std::is_same_v<decltype(Err_count), std::int64_t>);
static_assert(std::is_same_v<decltype(F_ref), std::int64_t>);
static_assert(std::is_same_v<decltype(FwdRef::line), std::int64_t>);

constexpr std::int64_t past_32_bits = (std::int64_t{1} << 32) + 5;

using DriverTest = CoreTest;

TEST_F(DriverTest, DiagnosticPrefixAndCountPastTwoToThe31)
{
    Line_num = 3'000'000'000;
    Err_count = (std::int64_t{1} << 31) - 1;
    StdoutCapture out;
    error("Unrecognized Mnemonic");
    warn("Value truncated");
    EXPECT_EQ(out.text(), "3000000000: Unrecognized Mnemonic\n3000000000: Warning --- Value truncated\n");
    EXPECT_EQ(Err_count, std::int64_t{1} << 31);
}

// Line 5 and line 2^32 + 5 are different lines: pass 2 forces the long form
// on the one pass 1 recorded, and only there.
TEST_F(DriverTest, ForwardReferenceLineKeepsAllBits)
{
    Line_num = past_32_bits;
    fwdmark();
    fwdreinit();
    EXPECT_EQ(Ffn, 1);
    EXPECT_EQ(F_ref, past_32_bits);
}

// The count line and the status of a run that ends with the given count.
struct RunEnd {
    std::int64_t errors;
    const char* line;
    int status;
};

TEST_F(DriverTest, CountLineAndCappedStatus)
{
    const RunEnd cases[] = {
        {0, "Errors: 0\n", 0},
        {255, "Errors: 255\n", 255},
        {256, "Errors: 256\n", 255},
        {std::int64_t{1} << 31, "Errors: 2147483648\n", 255},
        {std::int64_t{1} << 32, "Errors: 4294967296\n", 255},
    };
    // Named for the process, so that suites of other builds can run beside.
    const std::string stem = testing::TempDir() + "driver_count_" + std::to_string(getpid());
    const std::string listing = stem + ".out";
    const std::string object = stem + ".m.out";
    for (const RunEnd& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EXIT(
            {
                if (std::freopen(listing.c_str(), "w", stdout) == nullptr)
                    std::_Exit(99);
                Objfil = std::fopen(object.c_str(), "w");
                Err_count = c.errors;
                end_run();
            },
            testing::ExitedWithCode(c.status), "");
        std::stringstream text;
        text << std::ifstream(listing).rdbuf();
        EXPECT_EQ(text.str(), c.line);
    }
    std::remove(listing.c_str());
    std::remove(object.c_str());
}

}  // namespace
