// SPDX-License-Identifier: GPL-3.0-or-later
// The ports and the ROM ranges of the 64 KiB.
#pragma once

#include <cstdint>

namespace sim {

// Gives the addresses low to high (at most $FFFF) what (AT_*) besides.
void mark(unsigned low, unsigned high, std::uint8_t what);
// Writes what the program sent to standard output so far; false when
// that fails.
bool flush_output();

}  // namespace sim
