// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch table: per page and opcode byte, what the simulator runs,
// built once from the disassembler's decoder, which is built from the
// assemblers' own opcode tables.
#pragma once

#include <cstdint>

#include "disasm/decode.h"
#include "sim/ops.h"

namespace sim {

// A page-1 byte that is a prebyte: the slot's page says which.
inline constexpr std::uint8_t MD_PREBYTE = 0xFF;

struct Slot {
    Handler run = nullptr;
    std::uint8_t mode = MD_INHERENT;  // MD_*, or MD_PREBYTE
    std::uint8_t length = 1;          // prebyte included
    std::uint8_t cycles = 0;
    std::uint8_t page = 0;  // a prebyte's page
};

// Pages: 0 none, 1 $18, 2 $1A, 3 $CD.
extern Slot Ops[4][256];

// Fills Ops and the cycle counts of the interrupts for chip; false, with
// the mnemonic, when a form of the decoder has no handler (a build fault).
bool build_dispatch(engine::Cpu chip, const char*& missing);

}  // namespace sim
