// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch table: per page and opcode byte, what the simulator runs,
// built once from the disassembler's decoder, which is built from the
// assemblers' own opcode tables.
#pragma once

#include <cstdint>

#include "disasm/decode.h"
#include "sim/ops.h"

namespace sim {

struct Slot;

// Runs the instruction of slot self, whose operand bytes (or, after a
// prebyte, whose opcode) begin at at, and counts its cycles.
using Exec = void (*)(const Slot* self, unsigned at);

struct Slot {
    Exec run = nullptr;
    std::uint8_t cycles = 0;  // 0 for a prebyte: its page's slot counts them
};

// Pages: 0 none, 1 $18, 2 $1A, 3 $CD.
extern Slot Ops[4][256];

// Fills Ops and the cycle counts of the interrupts for chip; false, with
// the mnemonic, when a form of the decoder has no handler (a build fault).
bool build_dispatch(engine::Cpu chip, const char*& missing);

}  // namespace sim
