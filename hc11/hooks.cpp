// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the core's back-end data to the 68HC11's description: its opcode
// table and the sign of its character constants.
#include "hc11/cpu.h"

ASM_BEGIN

const std::span<const OpEntry> table{hc11_cpu.table};
const bool Char_signed = hc11_cpu.char_signed;

ASM_END
