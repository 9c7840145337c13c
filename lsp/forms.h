// SPDX-License-Identifier: GPL-3.0-or-later
// Every operand form of an instruction, with the bytes and cycles the
// assembler itself gives it: each form is assembled once, on a sample
// operand, by the engine.
#pragma once

#include <string>
#include <vector>

#include "core/state.h"
#include "traps/traps.h"

struct FormBytes {
    std::string form;   // as a reader writes it: "#imm8", "off,x"
    std::string bytes;  // opcode bytes in hex, operand bytes as "nn": "18 A6 nn"
    int cycles;
};

// The forms of an instruction row (none for a pseudo-operation); made once
// per CPU and mnemonic, then kept.
const std::vector<FormBytes>& instruction_forms(engine::Cpu cpu, const OpEntry& row);
