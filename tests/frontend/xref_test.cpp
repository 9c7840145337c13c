// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-reference text: order, value, places and references.
#include <gtest/gtest.h>

#include "frontend/xref.h"

namespace {

TEST(Xref, OneLinePerSymbolWithItsReferences)
{
    const std::string files[] = {"main.asm", "io.asm"};
    // Sorted by name in byte order: upper case before lower case.
    const engine::Symbol symbols[] = {
        {"Z", 1, 0, 1},
        {"loop", 0x0102, 0, 4},
        {"putc", -1, 1, 7},
        {"unused", 0x7FFF, 1, 9},
    };
    const engine::SymbolReference references[] = {
        {"putc", 0, 2, 13, 2}, {"loop", 0, 4, 13, 2}, {"nowhere", 0, 5, 8, 2},  // names no symbol: left out
        {"putc", 1, 8, 13, 2}, {"putc", 1, 8, 18, 2},                           // twice on one line: one entry, counted
        {"putc", 1, 8, 23, 2}, {"putc", 0, 8, 13, 2},                           // the same line number of another file
        {"Z", 1, 3, 8, 2},
    };
    EXPECT_EQ(format_xref(symbols, references, {}, files), "Z $0001 main.asm:1 io.asm:3\n"
                                                           "loop $0102 main.asm:4 main.asm:4\n"
                                                           "putc $FFFF io.asm:7 main.asm:2 io.asm:8(3) main.asm:8\n"
                                                           "unused $7FFF io.asm:9\n");
    EXPECT_EQ(format_xref({}, {}, {}, files), "");
}

}  // namespace
