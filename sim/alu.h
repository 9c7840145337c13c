// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic and its condition codes, as the M68HC11 Reference Manual
// (appendix A, each instruction's "Condition Codes and Boolean Formulas")
// and the HD6301V1 data sheet's instruction tables give them; the two
// agree for every instruction both CPUs have.
#pragma once

#include <array>
#include <cstdint>

#include "sim/machine.h"

namespace sim {

inline void set_flags(std::uint8_t mask, std::uint8_t value)
{
    M.r.cc = static_cast<std::uint8_t>((M.r.cc & ~mask) | value);
}

// N and Z of each byte, looked up: one load instead of two tests.
inline constexpr auto NZ8 = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned r = 0; r < 256; ++r)
        t[r] = static_cast<std::uint8_t>(((r & 0x80) != 0 ? CC_N : 0) | (r == 0 ? CC_Z : 0));
    return t;
}();

inline std::uint8_t nz8(unsigned r) { return NZ8[r & 0xFF]; }

inline std::uint8_t nz16(unsigned r)
{
    return static_cast<std::uint8_t>(((r & 0x8000) != 0 ? CC_N : 0) | ((r & 0xFFFF) == 0 ? CC_Z : 0));
}

// Loads, stores, the logical operations: N and Z from the result, V clear.
inline std::uint8_t logic8(unsigned r)
{
    set_flags(CC_N | CC_Z | CC_V, nz8(r));
    return static_cast<std::uint8_t>(r);
}

inline std::uint16_t logic16(unsigned r)
{
    set_flags(CC_N | CC_Z | CC_V, nz16(r));
    return static_cast<std::uint16_t>(r);
}

// Addition sets H from the carry out of bit 3 (adc, add, aba only).
inline std::uint8_t add8(unsigned a, unsigned m, unsigned carry)
{
    const unsigned r = a + m + carry;
    const unsigned v = (a ^ r) & (m ^ r) & 0x80;
    set_flags(CC_H | CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(((a ^ m ^ r) & 0x10 ? CC_H : 0) | nz8(r) |
                                                                          (v ? CC_V : 0) | (r & 0x100 ? CC_C : 0)));
    return static_cast<std::uint8_t>(r);
}

// Subtraction and comparison: C is the borrow; H is left alone.
inline std::uint8_t sub8(unsigned a, unsigned m, unsigned borrow)
{
    const unsigned r = a - m - borrow;
    const unsigned v = (a ^ m) & (a ^ r) & 0x80;
    set_flags(CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(nz8(r) | (v ? CC_V : 0) | (r & 0x100 ? CC_C : 0)));
    return static_cast<std::uint8_t>(r);
}

// The 16-bit operations take the host's own carry and overflow: an
// operation and two flag reads.
inline std::uint16_t add16(unsigned a, unsigned m)
{
    std::uint16_t r = 0;
    std::int16_t signed_r = 0;
    const bool c = __builtin_add_overflow(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(m), &r);
    const bool v = __builtin_add_overflow(static_cast<std::int16_t>(a), static_cast<std::int16_t>(m), &signed_r);
    set_flags(CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(nz16(r) | v << 1 | c));
    return r;
}

inline std::uint16_t sub16(unsigned a, unsigned m)
{
    std::uint16_t r = 0;
    std::int16_t signed_r = 0;
    const bool c = __builtin_sub_overflow(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(m), &r);
    const bool v = __builtin_sub_overflow(static_cast<std::int16_t>(a), static_cast<std::int16_t>(m), &signed_r);
    set_flags(CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(nz16(r) | v << 1 | c));
    return r;
}

inline unsigned carry() { return M.r.cc & CC_C; }

// The shifts and rotates: C is the bit shifted out, V is N xor C.
inline std::uint8_t shifted8(unsigned r, bool c)
{
    const std::uint8_t nz = nz8(r);
    const bool n = (nz & CC_N) != 0;
    set_flags(CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(nz | (n != c ? CC_V : 0) | (c ? CC_C : 0)));
    return static_cast<std::uint8_t>(r);
}

inline std::uint16_t shifted16(unsigned r, bool c)
{
    const std::uint8_t nz = nz16(r);
    const bool n = (nz & CC_N) != 0;
    set_flags(CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(nz | (n != c ? CC_V : 0) | (c ? CC_C : 0)));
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
    set_flags(CC_N | CC_Z | CC_V, static_cast<std::uint8_t>(nz8(r) | (r == 0x80 ? CC_V : 0)));
    return static_cast<std::uint8_t>(r);
}

inline std::uint8_t dec8(unsigned m)
{
    const unsigned r = (m - 1) & 0xFF;
    set_flags(CC_N | CC_Z | CC_V, static_cast<std::uint8_t>(nz8(r) | (r == 0x7F ? CC_V : 0)));
    return static_cast<std::uint8_t>(r);
}

// neg is 0 - M: V for $80, C for anything but 0.
inline std::uint8_t neg8(unsigned m) { return sub8(0, m, 0); }

inline std::uint8_t com8(unsigned m)
{
    const unsigned r = ~m & 0xFF;
    set_flags(CC_N | CC_Z | CC_V | CC_C, static_cast<std::uint8_t>(nz8(r) | CC_C));
    return static_cast<std::uint8_t>(r);
}

inline std::uint8_t clr8()
{
    set_flags(CC_N | CC_Z | CC_V | CC_C, CC_Z);
    return 0;
}

inline void tst8(unsigned m) { set_flags(CC_N | CC_Z | CC_V | CC_C, nz8(m)); }

}  // namespace sim
