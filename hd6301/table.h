// SPDX-License-Identifier: GPL-3.0-or-later
// The HD6301 opcode table under a name of its own, so that a program can
// hold it beside the other CPU's; the program that assembles for this CPU
// binds the core's table to it (hd6301/hooks.cpp).
#pragma once

#include <cstddef>

#include "core/state.h"

inline constexpr std::size_t hd6301_rows = 135;
extern const OpEntry hd6301_table[hd6301_rows];  // sorted by mnemonic
