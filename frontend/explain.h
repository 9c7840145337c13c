// SPDX-License-Identifier: GPL-3.0-or-later
// The notes asm6801 adds to the assembler's own messages: the column and
// the cause of each error it can tell more of, and a second error of a
// line that only follows from the first told as a note of it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/engine.h"
#include "frontend/report.h"

// Where pass 2 placed the statement of a line that has a message.
struct Placement {
    int file;
    std::int64_t line;
    std::uint16_t address;
    std::uint32_t size;
};

// shown: the run's diagnostics in the order they came, after the assembly,
// whose symbols are read only when a message needs them.
void explain(std::vector<Diagnostic>& shown, engine::Cpu cpu, const engine::Result& result,
             std::span<const Placement> placed);
