// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/asm.h"

ASM_BEGIN

// The emitter cuts the object bytes into S1 records of at most E_MAX bytes
// and hands each to the binding (put_record), which writes it.
void emit(int byte)
{
    if (Pass == 1) {
        ++Pc;
        return;
    }
    if (P_total < P_MAX)
        P_bytes[P_total++] = static_cast<std::uint8_t>(byte);
    E_bytes[E_total++] = static_cast<std::uint8_t>(byte);
    ++Pc;
    // A record never runs past FFFF: the wrap to 0000 ends it.
    if (E_total == E_MAX || Pc == 0)
        f_record();
}

void eword(int word)
{
    emit(hibyte(word));
    emit(lobyte(word));
}

void f_record()
{
    if (Pass == 1)
        return;
    if (E_total != 0)
        put_record(E_pc, E_bytes, E_total);
    E_pc = Pc;
    E_total = 0;
}

ASM_END
