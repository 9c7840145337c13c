// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the core's back-end data to the HD6301's description: its opcode
// table and the sign of its character constants.
#include "hd6301/cpu.h"

ASM_BEGIN

const std::span<const OpEntry> table{hd6301_cpu.table};
const bool Char_signed = hd6301_cpu.char_signed;

ASM_END
