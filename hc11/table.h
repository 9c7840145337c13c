// SPDX-License-Identifier: GPL-3.0-or-later
// The 68HC11 opcode table under a name of its own, so that a program can
// hold it beside the other CPU's; the program that assembles for this CPU
// binds the core's table to it (hc11/hooks.cpp).
#pragma once

#include <cstddef>

#include "core/state.h"

inline constexpr std::size_t hc11_rows = 155;
extern const OpEntry hc11_table[hc11_rows];  // sorted by mnemonic
