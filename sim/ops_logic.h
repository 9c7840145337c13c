// SPDX-License-Identifier: GPL-3.0-or-later
// The logical operations, shifts and rotates, and the bit and mask
// instructions of both CPUs.
#pragma once

#include "sim/alu.h"
#include "sim/ops.h"

namespace sim {

inline void op_anda(unsigned ea) { M.r.a = logic8(M.r.a & read8(ea)); }
inline void op_andb(unsigned ea) { M.r.b = logic8(M.r.b & read8(ea)); }
inline void op_oraa(unsigned ea) { M.r.a = logic8(M.r.a | read8(ea)); }
inline void op_orab(unsigned ea) { M.r.b = logic8(M.r.b | read8(ea)); }
inline void op_eora(unsigned ea) { M.r.a = logic8(M.r.a ^ read8(ea)); }
inline void op_eorb(unsigned ea) { M.r.b = logic8(M.r.b ^ read8(ea)); }
inline void op_bita(unsigned ea) { logic8(M.r.a & read8(ea)); }
inline void op_bitb(unsigned ea) { logic8(M.r.b & read8(ea)); }

inline void op_com(unsigned ea) { write8(ea, com8(read8(ea))); }
inline void op_coma(unsigned) { M.r.a = com8(M.r.a); }
inline void op_comb(unsigned) { M.r.b = com8(M.r.b); }
// clr writes without reading first.
inline void op_clr(unsigned ea) { write8(ea, clr8()); }
inline void op_clra(unsigned) { M.r.a = clr8(); }
inline void op_clrb(unsigned) { M.r.b = clr8(); }
inline void op_tst(unsigned ea) { tst8(read8(ea)); }
inline void op_tsta(unsigned) { tst8(M.r.a); }
inline void op_tstb(unsigned) { tst8(M.r.b); }

inline void op_asl(unsigned ea) { write8(ea, asl8(read8(ea))); }
inline void op_asla(unsigned) { M.r.a = asl8(M.r.a); }
inline void op_aslb(unsigned) { M.r.b = asl8(M.r.b); }
inline void op_asr(unsigned ea) { write8(ea, asr8(read8(ea))); }
inline void op_asra(unsigned) { M.r.a = asr8(M.r.a); }
inline void op_asrb(unsigned) { M.r.b = asr8(M.r.b); }
inline void op_lsr(unsigned ea) { write8(ea, lsr8(read8(ea))); }
inline void op_lsra(unsigned) { M.r.a = lsr8(M.r.a); }
inline void op_lsrb(unsigned) { M.r.b = lsr8(M.r.b); }
inline void op_rol(unsigned ea) { write8(ea, rol8(read8(ea))); }
inline void op_rola(unsigned) { M.r.a = rol8(M.r.a); }
inline void op_rolb(unsigned) { M.r.b = rol8(M.r.b); }
inline void op_ror(unsigned ea) { write8(ea, ror8(read8(ea))); }
inline void op_rora(unsigned) { M.r.a = ror8(M.r.a); }
inline void op_rorb(unsigned) { M.r.b = ror8(M.r.b); }

inline void op_asld(unsigned)
{
    const unsigned d = reg_d();
    set_d(shifted16(d << 1, (d & 0x8000) != 0));
}

inline void op_lsrd(unsigned)
{
    const unsigned d = reg_d();
    set_d(shifted16(d >> 1, (d & 1) != 0));
}

// bset (as oim), bclr and the mask instructions: N and Z from the byte written
// (tested, for tim), V cleared, C kept.
inline void op_bclr(unsigned ea) { write8(ea, logic8(read8(ea) & ~Mask)); }
inline void op_oim(unsigned ea) { write8(ea, logic8(read8(ea) | Mask)); }
inline void op_aim(unsigned ea) { write8(ea, logic8(read8(ea) & Mask)); }
inline void op_eim(unsigned ea) { write8(ea, logic8(read8(ea) ^ Mask)); }
inline void op_tim(unsigned ea) { logic8(read8(ea) & Mask); }

}  // namespace sim
