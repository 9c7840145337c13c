// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run.h"

#include <algorithm>

#include "sim/dispatch.h"
#include "sim/machine.h"

namespace sim {

Machine M;

namespace {

inline std::uint16_t word_at(unsigned address)
{
    return static_cast<std::uint16_t>(M.mem[address & 0xFFFF] << 8 | M.mem[(address + 1) & 0xFFFF]);
}

inline std::uint16_t relative(unsigned next, unsigned address)
{
    return static_cast<std::uint16_t>(next + static_cast<std::int8_t>(M.mem[address & 0xFFFF]));
}

// The operand's address from the bytes after the opcode (at), by mode;
// the bit and mask forms leave their mask in Mask, the bit branches their
// target in Target.
inline unsigned operand(std::uint8_t mode, unsigned at, unsigned next)
{
    const unsigned b1 = M.mem[at & 0xFFFF];
    switch (mode) {
    case MD_IMM8:
    case MD_IMM16: return at;
    case MD_DIRECT: return b1;
    case MD_EXTENDED: return word_at(at);
    case MD_INDEXED_X: return static_cast<std::uint16_t>(M.r.x + b1);
    case MD_INDEXED_Y: return static_cast<std::uint16_t>(M.r.y + b1);
    case MD_RELATIVE: return relative(next, at);
    case MD_BIT_DIRECT: Mask = M.mem[(at + 1) & 0xFFFF]; return b1;
    case MD_BIT_X: Mask = M.mem[(at + 1) & 0xFFFF]; return static_cast<std::uint16_t>(M.r.x + b1);
    case MD_BIT_Y: Mask = M.mem[(at + 1) & 0xFFFF]; return static_cast<std::uint16_t>(M.r.y + b1);
    case MD_BRANCH_DIRECT:
        Mask = M.mem[(at + 1) & 0xFFFF];
        Target = relative(next, at + 2);
        return b1;
    case MD_BRANCH_X:
        Mask = M.mem[(at + 1) & 0xFFFF];
        Target = relative(next, at + 2);
        return static_cast<std::uint16_t>(M.r.x + b1);
    case MD_BRANCH_Y:
        Mask = M.mem[(at + 1) & 0xFFFF];
        Target = relative(next, at + 2);
        return static_cast<std::uint16_t>(M.r.y + b1);
    case MD_MASK_DIRECT: Mask = static_cast<std::uint8_t>(b1); return M.mem[(at + 1) & 0xFFFF];
    case MD_MASK_X:
        Mask = static_cast<std::uint8_t>(b1);
        return static_cast<std::uint16_t>(M.r.x + M.mem[(at + 1) & 0xFFFF]);
    default: return 0;
    }
}

// One instruction, counted whole.
inline void step()
{
    const std::uint16_t pc = M.r.pc;
    M.insn_pc = pc;
    const Slot* s = &Ops[0][M.mem[pc]];
    unsigned at = pc + 1u;
    if (s->mode == MD_PREBYTE) {
        s = &Ops[s->page][M.mem[at & 0xFFFF]];
        ++at;
    }
    const unsigned next = (pc + s->length) & 0xFFFFu;
    const unsigned ea = operand(s->mode, at, next);
    M.r.pc = static_cast<std::uint16_t>(next);
    s->run(ea);
    M.cycles += s->cycles;
}

// An IRQ every irq_every cycles: one held pending however many come.
void raise_irqs()
{
    if (M.irq_every != 0 && M.cycles >= M.next_irq) {
        M.irq_pending = true;
        M.next_irq = (M.cycles / M.irq_every + 1) * M.irq_every;
    }
}

const char* halt_reason()
{
    if (M.asleep == SLEEP_STACKED)
        return (M.r.cc & CC_I) != 0 ? "wai with the I bit set" : "wai with no interrupt to come";
    return M.chip == engine::Cpu::hc11 ? "stop" : "slp";
}

// Asleep: on to the next IRQ, or the end of the run.
bool wake()
{
    if ((M.r.cc & CC_I) != 0 || M.irq_every == 0) {
        M.halt_reason = halt_reason();
        stop_run(STOP_HALT);
        return false;
    }
    if (!M.irq_pending) {
        if (M.next_irq > M.max_cycles) {
            M.cycles = M.max_cycles;
            stop_run(STOP_LIMIT);
            return false;
        }
        M.cycles = M.next_irq;
        raise_irqs();
    }
    return true;
}

// Between instructions, where the cycle count or an instruction asked:
// false once the run is over.
bool events()
{
    if (M.stop != RUNNING)
        return false;
    raise_irqs();
    if (M.asleep != AWAKE && !wake())
        return false;
    if (M.irq_pending && (M.r.cc & CC_I) == 0)
        take_irq();
    if (M.cycles >= M.max_cycles) {
        stop_run(STOP_LIMIT);
        return false;
    }
    M.event_at = M.irq_every != 0 ? std::min(M.max_cycles, M.next_irq) : M.max_cycles;
    return true;
}

}  // namespace

void run(TraceHook trace)
{
    M.next_irq = M.irq_every;
    M.event_at = 0;
    if (trace == nullptr) {
        for (;;) {
            while (M.cycles < M.event_at)
                step();
            if (!events())
                return;
        }
    }
    for (;;) {
        if (M.cycles >= M.event_at && !events())
            return;
        const std::uint16_t pc = M.r.pc;
        const std::uint64_t before = M.cycles;
        step();
        trace(pc, before);
    }
}

}  // namespace sim
