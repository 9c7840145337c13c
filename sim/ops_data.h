// SPDX-License-Identifier: GPL-3.0-or-later
// Loads, stores, transfers and the stack.
#pragma once

#include "sim/alu.h"
#include "sim/ops.h"

namespace sim {

inline void op_ldaa(unsigned ea) { M.r.a = logic8(read8(ea)); }
inline void op_ldab(unsigned ea) { M.r.b = logic8(read8(ea)); }
inline void op_ldd(unsigned ea) { set_d(logic16(read16(ea))); }
inline void op_lds(unsigned ea) { M.r.sp = logic16(read16(ea)); }
inline void op_ldx(unsigned ea) { M.r.x = logic16(read16(ea)); }
inline void op_ldy(unsigned ea) { M.r.y = logic16(read16(ea)); }
inline void op_staa(unsigned ea) { write8(ea, logic8(M.r.a)); }
inline void op_stab(unsigned ea) { write8(ea, logic8(M.r.b)); }
inline void op_std(unsigned ea) { write16(ea, logic16(reg_d())); }
inline void op_sts(unsigned ea) { write16(ea, logic16(M.r.sp)); }
inline void op_stx(unsigned ea) { write16(ea, logic16(M.r.x)); }
inline void op_sty(unsigned ea) { write16(ea, logic16(M.r.y)); }

inline void op_tab(unsigned) { M.r.b = logic8(M.r.a); }
inline void op_tba(unsigned) { M.r.a = logic8(M.r.b); }
inline void op_tpa(unsigned) { M.r.a = cc(); }

// The stack pointer points below the last byte pushed; X and Y point at it.
inline void op_tsx(unsigned) { M.r.x = static_cast<std::uint16_t>(M.r.sp + 1); }
inline void op_tsy(unsigned) { M.r.y = static_cast<std::uint16_t>(M.r.sp + 1); }
inline void op_txs(unsigned) { M.r.sp = static_cast<std::uint16_t>(M.r.x - 1); }
inline void op_tys(unsigned) { M.r.sp = static_cast<std::uint16_t>(M.r.y - 1); }

inline void op_xgdx(unsigned)
{
    const std::uint16_t d = reg_d();
    set_d(M.r.x);
    M.r.x = d;
}

inline void op_xgdy(unsigned)
{
    const std::uint16_t d = reg_d();
    set_d(M.r.y);
    M.r.y = d;
}

inline void op_psha(unsigned) { push8(M.r.a); }
inline void op_pshb(unsigned) { push8(M.r.b); }
inline void op_pshx(unsigned) { push16(M.r.x); }
inline void op_pshy(unsigned) { push16(M.r.y); }
inline void op_pula(unsigned) { M.r.a = pull8(); }
inline void op_pulb(unsigned) { M.r.b = pull8(); }
inline void op_pulx(unsigned) { M.r.x = pull16(); }
inline void op_puly(unsigned) { M.r.y = pull16(); }
inline void op_ins(unsigned) { ++M.r.sp; }
inline void op_des(unsigned) { --M.r.sp; }

// inx, dex, iny and dey set Z alone.
inline void op_inx(unsigned) { set_z(++M.r.x == 0); }
inline void op_dex(unsigned) { set_z(--M.r.x == 0); }
inline void op_iny(unsigned) { set_z(++M.r.y == 0); }
inline void op_dey(unsigned) { set_z(--M.r.y == 0); }

inline void op_clc(unsigned) { M.r.c = 0; }
inline void op_sec(unsigned) { M.r.c = 1; }
inline void op_clv(unsigned) { M.r.v = 0; }
inline void op_sev(unsigned) { M.r.v = 1; }
// An IRQ held pending may be taken now.
inline void op_cli(unsigned)
{
    M.r.rest &= static_cast<std::uint8_t>(~CC_I);
    M.event_at = 0;
}
inline void op_sei(unsigned) { M.r.rest |= CC_I; }
inline void op_nop(unsigned) {}

}  // namespace sim
