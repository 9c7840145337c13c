// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the assembler's S-records back into memory.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <srecord/record.h>

#include "frontend/srec_read.h"

namespace {

using Bytes = std::vector<std::pair<unsigned long, int>>;

// Every byte set, in address order.
Bytes contents(const srecord::memory& m)
{
    Bytes out;
    for (unsigned long a = 0; a < 0x10000; ++a)
        if (m.set_p(a))
            out.emplace_back(a, m.get(a));
    return out;
}

TEST(SrecRead, RecordsAtTheirAddresses)
{
    srecord::memory m;
    // 86 01 at 1000; 39 at E007 then one at 0000 (two files, a jump back).
    EXPECT_EQ(srec_read("S1051000860163\nS104E00739DB\nS104000001FA\nS9030000FC\n", m), 0);
    EXPECT_EQ(contents(m), (Bytes{{0x0000, 0x01}, {0x1000, 0x86}, {0x1001, 0x01}, {0xE007, 0x39}}));
    srecord::record* start = m.get_execution_start_address();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->get_address(), 0u);
}

TEST(SrecRead, EmptyAndCrLf)
{
    srecord::memory m;
    EXPECT_EQ(srec_read("", m), 0);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(srec_read("S1051000860163\r\nS9030000FC\r\n", m), 0);
    EXPECT_EQ(contents(m), (Bytes{{0x1000, 0x86}, {0x1001, 0x01}}));
}

TEST(SrecRead, AddressesWrapAtFfff)
{
    srecord::memory m;
    // 11 22 33 from FFFE: the third byte lands at 0000.
    EXPECT_EQ(srec_read("S106FFFE11223396\n", m), 0);
    EXPECT_EQ(contents(m), (Bytes{{0x0000, 0x33}, {0xFFFE, 0x11}, {0xFFFF, 0x22}}));
}

TEST(SrecRead, BadLinesAreNamed)
{
    const std::pair<const char*, long> cases[] = {
        {"S1051000860164\n", 1},                // checksum
        {"S9030000FC\nS1061000860163\n", 2},    // count says 3 data bytes, 2 given
        {"S1051000860163\nS10510008G0163\n", 2},  // not a hex digit
        {"S1051000860163\n\n", 2},              // empty line
        {"S0030000FC\n", 1},                    // a header record is never written
        {"S105100086016\n", 1},                 // odd number of digits
        {"S1021000ED\n", 1},                    // too short for an address
        {"S9040000FB\n", 1},                    // a count one more than the bytes
    };
    for (const auto& [text, line] : cases) {
        srecord::memory m;
        EXPECT_EQ(srec_read(text, m), line) << text;
    }
}

}  // namespace
