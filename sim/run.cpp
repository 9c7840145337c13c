// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run.h"

#include <algorithm>

#include "sim/dispatch.h"
#include "sim/machine.h"

namespace sim {

Machine M;

namespace {

// One instruction, counted whole.
inline void step()
{
    const Slot* s = &Ops[0][M.mem[M.r.pc]];
    s->run(s, M.r.pc + 1u);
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
        return (M.r.rest & CC_I) != 0 ? "wai with the I bit set" : "wai with no interrupt to come";
    return M.chip == engine::Cpu::hc11 ? "stop" : "slp";
}

// Asleep: on to the next IRQ, or the end of the run.
bool wake()
{
    if ((M.r.rest & CC_I) != 0 || M.irq_every == 0) {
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
    // Once n cycles have run, not even an IRQ entry runs; one that runs
    // past them ends the run as an instruction would.
    if (M.cycles < M.max_cycles && M.irq_pending && (M.r.rest & CC_I) == 0) {
        take_irq();
        if (M.stop != RUNNING)
            return false;  // its stacking wrote to ROM
    }
    if (M.cycles >= M.max_cycles) {
        stop_run(STOP_LIMIT);
        return false;
    }
    M.event_at = M.irq_every != 0 ? std::min(M.max_cycles, M.next_irq) : M.max_cycles;
    return true;
}

// The loop without a trace: the address of the instruction under way is
// kept only for what ends the run (a wai, a write to ROM), which always
// leaves the inner loop at once.
void run_fast()
{
    for (;;) {
        std::uint16_t pc = M.r.pc;
        while (M.cycles < M.event_at) {
            pc = M.r.pc;
            step();
        }
        M.insn_pc = pc;
        if (!events())
            return;
    }
}

}  // namespace

void run(TraceHook trace)
{
    M.next_irq = M.irq_every;
    M.event_at = 0;
    if (trace == nullptr) {
        run_fast();
        return;
    }
    for (;;) {
        if (M.cycles >= M.event_at && !events())
            return;
        const std::uint16_t pc = M.r.pc;
        const std::uint64_t before = M.cycles;
        M.insn_pc = pc;
        step();
        trace(pc, before);
    }
}

}  // namespace sim
