// SPDX-License-Identifier: GPL-3.0-or-later
// What the opcode tables of a program's CPU and the pseudo-op table tell an
// editor: the names to complete and what each one is.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/state.h"
#include "frontend/traps.h"

std::span<const OpEntry> opcode_table(Cpu cpu);
std::string_view cpu_name(Cpu cpu);

// The row of a mnemonic field as written (any case), or null.
const OpEntry* find_mnemonic(Cpu cpu, std::string_view field);

// The operand forms a row's class takes, as a reader writes them.
std::string_view operand_forms(Cpu cpu, const OpEntry& row);

// A short Markdown description of a row, for hover and completion.
std::string describe_mnemonic(Cpu cpu, const OpEntry& row);
