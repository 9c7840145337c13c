// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the core's back-end data to the HD6301: its opcode table and the
// sign of its character constants.
#include "core/state.h"
#include "hd6301/table.h"

ASM_BEGIN

const std::span<const OpEntry> table{hd6301_table};

// HD6301 character constants are unsigned: a byte above 0x7F stays positive.
const bool Char_signed = false;

ASM_END
