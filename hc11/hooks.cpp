// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the core's back-end data to the 68HC11: its opcode table and the
// sign of its character constants.
#include "core/state.h"
#include "hc11/table.h"

ASM_BEGIN

const std::span<const OpEntry> table{hc11_table};

// A character constant above 0x7F reads as a negative value on the 68HC11.
const bool Char_signed = true;

ASM_END
