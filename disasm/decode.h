// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder: every byte sequence an assembler's encoder can produce,
// derived from the CPU's description that the encoder reads too, so that
// the two directions cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/cpu.h"

// What an instruction does to the flow of the program.
enum Flow_kind : std::uint8_t {
    FK_NEXT,   // goes on with the next instruction
    FK_END,    // rts, rti, jmp, bra: nothing follows it on every path
    FK_CALL,   // jsr: to its operand, and back
    FK_NEVER,  // brn: its target is not code
};

struct Form {
    const OpEntry* row = nullptr;  // null: no instruction
    std::uint8_t mode = MD_INHERENT;
    std::uint8_t prebyte = 0;  // 0 for none
    std::uint8_t length = 0;   // all bytes, prebyte included
    std::uint8_t cycles = 0;   // as the listing counts them
    std::uint8_t flow = FK_NEXT;
    bool jump = false;  // jmp: to its operand
};

// The instruction that bytes[0..avail) begins with, or null when those bytes
// begin none (an undefined opcode, a prebyte without a valid second byte,
// too few bytes).
const Form* decode(engine::Cpu chip, const std::uint8_t* bytes, std::size_t avail);

// The form of one prebyte (0 for none) and opcode byte, or null.
const Form* form_of(engine::Cpu chip, int prebyte, int opcode);

// Whether a byte is one of the chip's page prebytes.
bool is_prebyte(engine::Cpu chip, int byte);
