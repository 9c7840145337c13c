// SPDX-License-Identifier: GPL-3.0-or-later
// The one state of a simulated run: the registers, the 64 KiB of memory,
// what each address does besides holding a byte, the cycle count and why
// the run ends.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/engine.h"

namespace sim {

// The condition-code bits (M68HC11RM 6.3; the HD6301 holds 1s in S and X).
enum : std::uint8_t {
    CC_C = 0x01,
    CC_V = 0x02,
    CC_Z = 0x04,
    CC_N = 0x08,
    CC_I = 0x10,
    CC_H = 0x20,
    CC_X = 0x40,
    CC_S = 0x80,
};

// B before A: on a little-endian host D is then one 16-bit load. CC is
// kept in the pieces the host computes cheapest, put together only where
// a program or a person reads it (cc(), set_cc_bits()): N is the sign of
// nz and Z its low 16 bits being 0, so that one store of the result sets
// both; c and v are 0 or 1; H is bit 4 of h (a ^ m ^ r of an addition);
// rest holds S, X and I. The pieces lie apart so that the compiler does
// not build one wider store of them by shifts.
struct Registers {
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    std::uint16_t x = 0;
    std::int32_t nz = 1;
    std::uint8_t c = 0;
    std::uint8_t rest = 0xD0;
    std::uint8_t v = 0;
    std::uint16_t y = 0;
    std::uint8_t h = 0;
    std::uint16_t sp = 0;
    std::uint16_t pc = 0;
};

// What an address does on a read or a write besides the plain byte.
enum : std::uint8_t {
    AT_ROM = 0x01,      // a write stops the run
    AT_PUTCHAR = 0x02,  // a write goes to standard output
    AT_EXIT = 0x04,     // a write ends the run with its value
    AT_GETCHAR = 0x08,  // a read takes a byte of standard input
    AT_FIXED = 0x10,    // a read gives the --read byte
    AT_WRAP = 0x20,     // $FFFF: a word there wraps to $0000
    AT_WRITE = AT_ROM | AT_PUTCHAR | AT_EXIT,
    AT_READ = AT_GETCHAR | AT_FIXED,
};

// A word's two attribute bytes tested at once, in either byte order.
constexpr std::uint16_t AT_WRITE16 = (AT_WRITE | AT_WRAP) * 0x0101;
constexpr std::uint16_t AT_READ16 = (AT_READ | AT_WRAP) * 0x0101;

// The attributes of the 64 KiB and one byte more, so that a word's two
// attributes are one load at every address; $FFFF is marked to wrap.
struct Attributes {
    std::uint8_t at[0x10001];
    constexpr Attributes() : at{} { at[0xFFFF] = AT_WRAP; }
    std::uint8_t& operator[](unsigned address) { return at[address]; }
    const std::uint8_t& operator[](unsigned address) const { return at[address]; }
};

// Why a run ended, or RUNNING.
enum Stop : std::uint8_t {
    RUNNING,
    STOP_EXIT,      // the --exit port
    STOP_RETURN,    // --call's routine returned
    STOP_HALT,      // stop, slp or wai with no interrupt to come
    STOP_LIMIT,     // --max-cycles
    STOP_ROM,       // a write to ROM
    STOP_IO_ERROR,  // standard output failed
};

enum Sleep : std::uint8_t {
    AWAKE,
    SLEEP_STACKED,  // wai: the registers stacked
    SLEEP_STOP,     // stop, slp
};

struct Machine {
    engine::Cpu chip = engine::Cpu::hc11;
    Registers r;
    std::uint8_t mem[0x10000] = {};
    Attributes attr;
    std::uint8_t fixed[0x10000] = {};  // the --read bytes
    std::uint64_t cycles = 0;
    // The next cycle count at which the loop looks at more than the next
    // instruction: the cycle limit, the next IRQ, or 0 when the run is to
    // stop or be traced.
    std::uint64_t event_at = 0;
    std::uint64_t max_cycles = 1000000000;
    std::uint64_t irq_every = 0;  // 0: no IRQ
    std::uint64_t next_irq = 0;
    bool irq_pending = false;
    Sleep asleep = AWAKE;
    // What swi and wai cost, from the decoder: an interrupt costs the same.
    unsigned swi_cycles = 0;
    unsigned wai_cycles = 0;
    std::uint16_t insn_pc = 0;  // the instruction being run
    Stop stop = RUNNING;
    int exit_status = 0;
    // The write to ROM that stopped the run.
    std::uint16_t rom_address = 0;
    std::uint8_t rom_value = 0;
    bool rom_by_irq = false;  // made by an IRQ's entry, not an instruction
    // --call: the return address and stack pointer that mean it returned.
    bool calling = false;
    std::uint16_t return_pc = 0;
    std::uint16_t return_sp = 0;
    const char* halt_reason = "";
};

extern Machine M;

// Out of line and apart: the plain reads and writes stay short.
[[gnu::cold, gnu::noinline]] std::uint8_t read_port(std::uint16_t address);
[[gnu::cold, gnu::noinline]] void write_port(std::uint16_t address, std::uint8_t value);
[[gnu::cold, gnu::noinline]] std::uint16_t read16_port(std::uint16_t address);
[[gnu::cold, gnu::noinline]] void write16_port(std::uint16_t address, std::uint16_t value);

[[gnu::always_inline]] inline std::uint8_t read8(unsigned address)
{
    const auto a = static_cast<std::uint16_t>(address);
    return (M.attr[a] & AT_READ) != 0 ? read_port(a) : M.mem[a];
}

[[gnu::always_inline]] inline void write8(unsigned address, std::uint8_t value)
{
    const auto a = static_cast<std::uint16_t>(address);
    if ((M.attr[a] & AT_WRITE) != 0)
        write_port(a, value);
    else
        M.mem[a] = value;
}

// The two attribute bytes of the word at address.
[[gnu::always_inline]] inline unsigned attr16(std::uint16_t address)
{
    std::uint16_t both = 0;
    std::memcpy(&both, &M.attr[address], 2);
    return both;
}

// The host's word as the CPUs keep one, high byte first.
[[gnu::always_inline]] inline std::uint16_t big_endian(std::uint16_t host)
{
    return std::endian::native == std::endian::little ? __builtin_bswap16(host) : host;
}

// A word in one load, where the port test has seen that it neither
// wraps nor touches a port.
[[gnu::always_inline]] inline std::uint16_t read16(unsigned address)
{
    const auto a = static_cast<std::uint16_t>(address);
    if ((attr16(a) & AT_READ16) != 0)
        return read16_port(a);
    std::uint16_t word = 0;
    std::memcpy(&word, &M.mem[a], 2);
    return big_endian(word);
}

[[gnu::always_inline]] inline void write16(unsigned address, std::uint16_t value)
{
    const auto a = static_cast<std::uint16_t>(address);
    if ((attr16(a) & AT_WRITE16) != 0)
        return write16_port(a, value);
    const std::uint16_t word = big_endian(value);
    std::memcpy(&M.mem[a], &word, 2);
}

// The stack as the CPUs use it: a push stores at SP, then decrements it.
inline void push8(std::uint8_t value)
{
    write8(M.r.sp, value);
    --M.r.sp;
}

inline void push16(std::uint16_t value)
{
    push8(static_cast<std::uint8_t>(value));
    push8(static_cast<std::uint8_t>(value >> 8));
}

inline std::uint8_t pull8()
{
    ++M.r.sp;
    return read8(M.r.sp);
}

inline std::uint16_t pull16()
{
    const std::uint8_t high = pull8();
    return static_cast<std::uint16_t>(high << 8 | pull8());
}

inline std::uint16_t reg_d() { return static_cast<std::uint16_t>(M.r.a << 8 | M.r.b); }
inline void set_d(std::uint16_t d)
{
    M.r.a = static_cast<std::uint8_t>(d >> 8);
    M.r.b = static_cast<std::uint8_t>(d);
}

// CC as one byte, from its pieces (see Registers).
inline std::uint8_t cc()
{
    const auto& r = M.r;
    return static_cast<std::uint8_t>(r.rest | (r.h & 0x10) << 1 | (r.nz < 0 ? CC_N : 0) |
                                     ((r.nz & 0xFFFF) == 0 ? CC_Z : 0) | r.v << 1 | r.c);
}

// CC set to value as it stands (the rules of tap and rti are set_cc's).
inline void set_cc_bits(std::uint8_t value)
{
    auto& r = M.r;
    r.rest = static_cast<std::uint8_t>(value & (CC_S | CC_X | CC_I));
    r.h = (value & CC_H) != 0 ? 0x10 : 0;
    r.nz = ((value & CC_N) != 0 ? INT32_MIN : 0) | ((value & CC_Z) != 0 ? 0 : 1);
    r.v = (value >> 1) & 1;
    r.c = value & 1;
}

// Ends the run once the instruction under way is done.
inline void stop_run(Stop why)
{
    if (M.stop == RUNNING)
        M.stop = why;
    M.event_at = 0;
}

}  // namespace sim
