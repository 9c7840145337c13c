// SPDX-License-Identifier: GPL-3.0-or-later
// What a run shows of itself: the trace, the registers, the memory dump.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "disasm/names.h"

namespace sim {

// a=$05 b=$03 x=$1234 y=$0000 sp=$00ff pc=$e012 cc=$d0 (no y on the
// HD6301).
std::string registers_text();

// LOW to HIGH as "ADDR: BYTE..." lines, 16 bytes a line.
std::string dump_text(unsigned low, unsigned high);

// The trace goes to out, naming addresses from symbols.
void start_trace(std::FILE* out, const std::vector<Symbol>& symbols);
void trace_line(std::uint16_t address, std::uint64_t cycles_before);

}  // namespace sim
