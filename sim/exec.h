// SPDX-License-Identifier: GPL-3.0-or-later
// One form of an instruction as the dispatch table runs it: the operand's
// address worked out for the form's mode, known when the table is built,
// then the mnemonic's handler. One function per handler and mode, so that
// an instruction costs one indirect call and no switch on its mode.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "disasm/decode.h"
#include "sim/dispatch.h"
#include "sim/machine.h"
#include "sim/ops.h"

namespace sim {

inline unsigned byte_at(unsigned address) { return M.mem[address & 0xFFFF]; }

inline std::uint16_t relative_to(unsigned next, unsigned address)
{
    return static_cast<std::uint16_t>(next + static_cast<unsigned>(static_cast<std::int8_t>(byte_at(address))));
}

// The effective address; the bit and mask forms leave their mask in Mask,
// the bit branches their target in Target.
template <int Mode>
inline unsigned operand(unsigned at, unsigned next)
{
    if constexpr (Mode == MD_INHERENT)
        return 0;
    else if constexpr (Mode == MD_IMM8 || Mode == MD_IMM16)
        return at;
    else if constexpr (Mode == MD_DIRECT || Mode == MD_BIT_DIRECT || Mode == MD_BRANCH_DIRECT)
        return byte_at(at);
    else if constexpr (Mode == MD_EXTENDED)
        return byte_at(at) << 8 | byte_at(at + 1);
    else if constexpr (Mode == MD_INDEXED_X || Mode == MD_BIT_X || Mode == MD_BRANCH_X)
        return static_cast<std::uint16_t>(M.r.x + byte_at(at));
    else if constexpr (Mode == MD_INDEXED_Y || Mode == MD_BIT_Y || Mode == MD_BRANCH_Y)
        return static_cast<std::uint16_t>(M.r.y + byte_at(at));
    else if constexpr (Mode == MD_RELATIVE)
        return relative_to(next, at);
    else if constexpr (Mode == MD_MASK_DIRECT)
        return byte_at(at + 1);
    else
        return static_cast<std::uint16_t>(M.r.x + byte_at(at + 1));
}

// flatten: the handler and what it calls are taken in whole, but the
// ports, which are kept out of line.
template <Handler H, int Mode>
[[gnu::flatten]] void exec(const Slot* self, unsigned at)
{
    M.cycles += self->cycles;
    const unsigned next = (at + mode_bytes[Mode]) & 0xFFFF;
    const unsigned ea = operand<Mode>(at, next);
    if constexpr (Mode >= MD_BIT_DIRECT && Mode <= MD_BRANCH_Y)
        Mask = static_cast<std::uint8_t>(byte_at(at + 1));
    if constexpr (Mode >= MD_BRANCH_DIRECT && Mode <= MD_BRANCH_Y)
        Target = relative_to(next, at + 2);
    if constexpr (Mode == MD_MASK_DIRECT || Mode == MD_MASK_X)
        Mask = static_cast<std::uint8_t>(byte_at(at));
    M.r.pc = static_cast<std::uint16_t>(next);
    H(ea);
}

template <Handler H, std::size_t... Mode>
constexpr std::array<Exec, MD_COUNT> execs_of(std::index_sequence<Mode...>)
{
    return {exec<H, static_cast<int>(Mode)>...};
}

// The handler's functions, one per mode.
template <Handler H>
constexpr std::array<Exec, MD_COUNT> execs()
{
    return execs_of<H>(std::make_index_sequence<MD_COUNT>());
}

}  // namespace sim
