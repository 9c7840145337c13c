// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic and its condition codes, as the M68HC11 Reference Manual
// (appendix A, each instruction's "Condition Codes and Boolean Formulas")
// and the HD6301V1 data sheet's instruction tables give them; the two
// agree for every instruction both CPUs have.
#pragma once

#include <cstdint>

#include "sim/machine.h"

namespace sim {

// The bits of mask set to those of value, the rest kept: for the rarer
// instructions, which touch a few bits.
inline void set_flags(std::uint8_t mask, std::uint8_t value)
{
    set_cc_bits(static_cast<std::uint8_t>((cc() & ~mask) | (value & mask)));
}

// N and Z from a result of 8 or 16 bits: its sign carried up to bit 31.
inline void set_nz8(unsigned r) { M.r.nz = static_cast<std::int8_t>(r); }
inline void set_nz16(unsigned r) { M.r.nz = static_cast<std::int16_t>(r); }

// Z alone (inx, dex, idiv, fdiv), N kept.
inline void set_z(bool z) { M.r.nz = (M.r.nz & INT32_MIN) | (z ? 0 : 1); }

// Loads, stores, the logical operations: N and Z from the result, V clear.
inline std::uint8_t logic8(unsigned r)
{
    set_nz8(r);
    M.r.v = 0;
    return static_cast<std::uint8_t>(r);
}

inline std::uint16_t logic16(unsigned r)
{
    set_nz16(r);
    M.r.v = 0;
    return static_cast<std::uint16_t>(r);
}

// Addition sets H from the carry out of bit 3 (adc, add, aba only).
inline std::uint8_t add8(unsigned a, unsigned m, unsigned carry)
{
    const unsigned r = a + m + carry;
    set_nz8(r);
    M.r.c = static_cast<std::uint8_t>(r >> 8);
    M.r.v = static_cast<std::uint8_t>(((a ^ r) & (m ^ r)) >> 7 & 1);
    M.r.h = static_cast<std::uint8_t>(a ^ m ^ r);
    return static_cast<std::uint8_t>(r);
}

// Subtraction and comparison: C is the borrow; H is left alone.
inline std::uint8_t sub8(unsigned a, unsigned m, unsigned borrow)
{
    const unsigned r = a - m - borrow;
    set_nz8(r);
    M.r.c = static_cast<std::uint8_t>(r >> 8 & 1);
    M.r.v = static_cast<std::uint8_t>(((a ^ m) & (a ^ r)) >> 7 & 1);
    return static_cast<std::uint8_t>(r);
}

// The 16-bit operations take the host's own carry and overflow: an
// operation and two flag reads.
inline std::uint16_t add16(unsigned a, unsigned m)
{
    std::uint16_t r = 0;
    std::int16_t signed_r = 0;
    M.r.c = __builtin_add_overflow(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(m), &r);
    M.r.v = __builtin_add_overflow(static_cast<std::int16_t>(a), static_cast<std::int16_t>(m), &signed_r);
    set_nz16(r);
    return r;
}

inline std::uint16_t sub16(unsigned a, unsigned m)
{
    std::uint16_t r = 0;
    std::int16_t signed_r = 0;
    M.r.c = __builtin_sub_overflow(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(m), &r);
    M.r.v = __builtin_sub_overflow(static_cast<std::int16_t>(a), static_cast<std::int16_t>(m), &signed_r);
    set_nz16(r);
    return r;
}

inline unsigned carry() { return M.r.c; }

// The shifts and rotates: C is the bit shifted out, V is N xor C.
inline std::uint8_t shifted8(unsigned r, bool c)
{
    set_nz8(r);
    M.r.c = c;
    M.r.v = static_cast<std::uint8_t>(((r >> 7) & 1) ^ c);
    return static_cast<std::uint8_t>(r);
}

inline std::uint16_t shifted16(unsigned r, bool c)
{
    set_nz16(r);
    M.r.c = c;
    M.r.v = static_cast<std::uint8_t>(((r >> 15) & 1) ^ c);
    return static_cast<std::uint16_t>(r);
}

inline std::uint8_t asl8(unsigned m) { return shifted8(m << 1, (m & 0x80) != 0); }
inline std::uint8_t asr8(unsigned m) { return shifted8((m >> 1) | (m & 0x80), (m & 1) != 0); }
inline std::uint8_t lsr8(unsigned m) { return shifted8(m >> 1, (m & 1) != 0); }
inline std::uint8_t rol8(unsigned m) { return shifted8(m << 1 | carry(), (m & 0x80) != 0); }
inline std::uint8_t ror8(unsigned m) { return shifted8(m >> 1 | carry() << 7, (m & 1) != 0); }

// inc and dec leave C alone: V only where the result crosses $7F/$80.
inline std::uint8_t inc8(unsigned m)
{
    const unsigned r = (m + 1) & 0xFF;
    set_nz8(r);
    M.r.v = r == 0x80;
    return static_cast<std::uint8_t>(r);
}

inline std::uint8_t dec8(unsigned m)
{
    const unsigned r = (m - 1) & 0xFF;
    set_nz8(r);
    M.r.v = r == 0x7F;
    return static_cast<std::uint8_t>(r);
}

// neg is 0 - M: V for $80, C for anything but 0.
inline std::uint8_t neg8(unsigned m) { return sub8(0, m, 0); }

inline std::uint8_t com8(unsigned m)
{
    const unsigned r = ~m & 0xFF;
    set_nz8(r);
    M.r.v = 0;
    M.r.c = 1;
    return static_cast<std::uint8_t>(r);
}

inline std::uint8_t clr8()
{
    set_nz8(0);
    M.r.v = 0;
    M.r.c = 0;
    return 0;
}

inline void tst8(unsigned m)
{
    set_nz8(m);
    M.r.v = 0;
    M.r.c = 0;
}

}  // namespace sim
