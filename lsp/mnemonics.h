// SPDX-License-Identifier: GPL-3.0-or-later
// What the opcode tables of a program's CPU and the pseudo-op table tell an
// editor: the names to complete and what each one is.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/state.h"
#include "traps/traps.h"

std::span<const OpEntry> opcode_table(engine::Cpu cpu);
std::string_view cpu_name(engine::Cpu cpu);

// The row of a mnemonic field as written (any case), or null.
const OpEntry* find_mnemonic(engine::Cpu cpu, std::string_view field);

// A Markdown description of a row for hover: what a pseudo-operation does,
// or every form of an instruction with its bytes and cycles.
std::string describe_mnemonic(engine::Cpu cpu, const OpEntry& row);
// One line for completion: the forms, or "pseudo-operation".
std::string mnemonic_summary(engine::Cpu cpu, const OpEntry& row);
