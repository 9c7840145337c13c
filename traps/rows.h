// SPDX-License-Identifier: GPL-3.0-or-later
// A CPU's opcode rows, and the row of a mnemonic field as the assembler
// looks it up, for the checks that read lines beside the assembler.
#pragma once

#include <span>
#include <string_view>

#include "core/engine.h"
#include "core/lex.h"
#include "core/optable.h"

inline std::span<const OpEntry> rows_of(engine::Cpu cpu) { return description(cpu).table; }

// Folded to lower case and cut to the 9 characters of the assembler's
// buffer; null where the assembler finds no row (the pseudo-ops included).
inline const OpEntry* look(std::string_view field, engine::Cpu cpu)
{
    char name[OP_SIZE];
    const std::size_t len = field.size() < OP_SIZE - 1 ? field.size() : OP_SIZE - 1;
    for (std::size_t k = 0; k < len; ++k)
        name[k] = static_cast<char>(mapdn(static_cast<unsigned char>(field[k])));
    name[len] = '\0';
    return mne_look_in(rows_of(cpu), name);
}
