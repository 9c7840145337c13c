// SPDX-License-Identifier: GPL-3.0-or-later
// The run: instructions one after another, and between them what the
// cycle count brings (the IRQ, the limit) and what ends the run.
#pragma once

#include <cstdint>

namespace sim {

// Called after each instruction with its address and the cycle count
// before it.
using TraceHook = void (*)(std::uint16_t address, std::uint64_t cycles_before);

// Runs from M.r until M.stop says why it ended; the dispatch table is
// built.
void run(TraceHook trace);

}  // namespace sim
