// SPDX-License-Identifier: GPL-3.0-or-later
// Addition, subtraction, comparison, and the multiply, divide and decimal
// adjust instructions.
#pragma once

#include "sim/alu.h"
#include "sim/ops.h"

namespace sim {

inline void op_adda(unsigned ea) { M.r.a = add8(M.r.a, read8(ea), 0); }
inline void op_addb(unsigned ea) { M.r.b = add8(M.r.b, read8(ea), 0); }
inline void op_adca(unsigned ea) { M.r.a = add8(M.r.a, read8(ea), carry()); }
inline void op_adcb(unsigned ea) { M.r.b = add8(M.r.b, read8(ea), carry()); }
inline void op_aba(unsigned) { M.r.a = add8(M.r.a, M.r.b, 0); }
inline void op_suba(unsigned ea) { M.r.a = sub8(M.r.a, read8(ea), 0); }
inline void op_subb(unsigned ea) { M.r.b = sub8(M.r.b, read8(ea), 0); }
inline void op_sbca(unsigned ea) { M.r.a = sub8(M.r.a, read8(ea), carry()); }
inline void op_sbcb(unsigned ea) { M.r.b = sub8(M.r.b, read8(ea), carry()); }
inline void op_sba(unsigned) { M.r.a = sub8(M.r.a, M.r.b, 0); }
inline void op_cmpa(unsigned ea) { sub8(M.r.a, read8(ea), 0); }
inline void op_cmpb(unsigned ea) { sub8(M.r.b, read8(ea), 0); }
inline void op_cba(unsigned) { sub8(M.r.a, M.r.b, 0); }

inline void op_addd(unsigned ea) { set_d(add16(reg_d(), read16(ea))); }
inline void op_subd(unsigned ea) { set_d(sub16(reg_d(), read16(ea))); }
inline void op_cpd(unsigned ea) { sub16(reg_d(), read16(ea)); }
inline void op_cpx(unsigned ea) { sub16(M.r.x, read16(ea)); }
inline void op_cpy(unsigned ea) { sub16(M.r.y, read16(ea)); }

// abx and aby add B unsigned and touch no flag.
inline void op_abx(unsigned) { M.r.x = static_cast<std::uint16_t>(M.r.x + M.r.b); }
inline void op_aby(unsigned) { M.r.y = static_cast<std::uint16_t>(M.r.y + M.r.b); }

inline void op_inc(unsigned ea) { write8(ea, inc8(read8(ea))); }
inline void op_inca(unsigned) { M.r.a = inc8(M.r.a); }
inline void op_incb(unsigned) { M.r.b = inc8(M.r.b); }
inline void op_dec(unsigned ea) { write8(ea, dec8(read8(ea))); }
inline void op_deca(unsigned) { M.r.a = dec8(M.r.a); }
inline void op_decb(unsigned) { M.r.b = dec8(M.r.b); }
inline void op_neg(unsigned ea) { write8(ea, neg8(read8(ea))); }
inline void op_nega(unsigned) { M.r.a = neg8(M.r.a); }
inline void op_negb(unsigned) { M.r.b = neg8(M.r.b); }

// mul: D = A * B; C is bit 7 of the result's low byte, so that adca #0
// rounds the high byte (M68HC11RM A, MUL).
inline void op_mul(unsigned)
{
    const unsigned d = static_cast<unsigned>(M.r.a) * M.r.b;
    set_d(static_cast<std::uint16_t>(d));
    M.r.c = (d & 0x80) != 0;
}

// daa after an addition of two BCD bytes (M68HC11RM A, DAA, its table of
// corrections): $06 for a low digit above 9 or a half carry, $60 for a high
// digit above 9 (above 8 when the low one needs correcting) or a carry.
// C is set where $60 is added, and kept if already set; N and Z come from
// the result. The manual leaves V undefined: here it is the addition's.
inline void op_daa(unsigned)
{
    const unsigned a = M.r.a;
    const unsigned low = a & 0x0F;
    const unsigned high = a >> 4;
    unsigned correction = 0;
    if ((M.r.h & 0x10) != 0 || low > 9)
        correction |= 0x06;
    if (M.r.c != 0 || high > 9 || (high > 8 && low > 9))
        correction |= 0x60;
    const unsigned r = a + correction;
    set_nz8(r);
    M.r.v = static_cast<std::uint8_t>(((a ^ r) & (correction ^ r)) >> 7 & 1);
    M.r.c |= (correction & 0x60) != 0;
    M.r.a = static_cast<std::uint8_t>(r);
}

// idiv: X = D / X, D = the remainder; Z from the quotient, V cleared, C
// for a zero divisor, when the quotient is $FFFF and D is left as it was
// (M68HC11RM A, IDIV: the remainder is indeterminate).
inline void op_idiv(unsigned)
{
    const unsigned d = reg_d();
    const unsigned x = M.r.x;
    if (x == 0) {
        M.r.x = 0xFFFF;
        set_z(false);
        M.r.v = 0;
        M.r.c = 1;
        return;
    }
    M.r.x = static_cast<std::uint16_t>(d / x);
    set_d(static_cast<std::uint16_t>(d % x));
    set_z(M.r.x == 0);
    M.r.v = 0;
    M.r.c = 0;
}

// fdiv: the fraction D / X, D below X, as X = (D * 65536) / X and D the
// remainder. V: X not above D (the fraction is not below 1), when the
// quotient is $FFFF; C: X is 0 (M68HC11RM A, FDIV).
inline void op_fdiv(unsigned)
{
    const std::uint32_t d = reg_d();
    const std::uint32_t x = M.r.x;
    if (x <= d) {
        M.r.x = 0xFFFF;
        set_z(false);
        M.r.v = 1;
        M.r.c = x == 0;
        return;
    }
    const std::uint32_t n = d << 16;
    M.r.x = static_cast<std::uint16_t>(n / x);
    set_d(static_cast<std::uint16_t>(n % x));
    set_z(M.r.x == 0);
    M.r.v = 0;
    M.r.c = 0;
}

}  // namespace sim
