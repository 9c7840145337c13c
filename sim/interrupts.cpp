// SPDX-License-Identifier: GPL-3.0-or-later
// The interrupts: swi, wai, rti, stop, slp, the IRQ pin and the trap of an
// undefined opcode; and CC as tap and rti set it.
#include <cstring>

#include "devices/devices.h"
#include "sim/ops_branch.h"

namespace sim {

std::uint8_t Mask = 0;
std::uint16_t Target = 0;

namespace {

// The vector of that name in the CPU's layout, as the parts' table gives
// it (68HC11 SWI $FFF6, IRQ $FFF2, ILLOP $FFF8; HD6301 SWI $FFFA, IRQ1
// $FFF8, TRAP $FFEE).
std::uint16_t vector_named(const char* name)
{
    const Device& device = default_device(M.chip);
    for (unsigned address = device.vector_base; address < 0x10000; address += 2) {
        const char* here = vector_name(device, address);
        if (here != nullptr && std::strcmp(here, name) == 0)
            return static_cast<std::uint16_t>(address);
    }
    return 0xFFFE;
}

bool hc11() { return M.chip == engine::Cpu::hc11; }
std::uint16_t swi_vector() { return vector_named("SWI"); }
std::uint16_t irq_vector() { return vector_named(hc11() ? "IRQ" : "IRQ1"); }
std::uint16_t trap_vector() { return vector_named(hc11() ? "ILLOP" : "TRAP"); }

// PC, Y (68HC11), X, A, B and CC, in that order down from SP
// (M68HC11RM figure 5-9).
void stack_registers(std::uint16_t return_pc)
{
    push16(return_pc);
    if (M.chip == engine::Cpu::hc11)
        push16(M.r.y);
    push16(M.r.x);
    push8(M.r.a);
    push8(M.r.b);
    push8(cc());
}

void vector_to(std::uint16_t vector)
{
    M.r.rest |= CC_I;
    M.r.pc = read16(vector);
}

}  // namespace

// tap and rti may clear X but never set it (M68HC11RM 6.3.1: only a reset
// or an XIRQ sets it); the HD6301 reads its two top bits as 1s. A cleared
// I bit may let a pending IRQ in.
void set_cc(std::uint8_t value)
{
    if (M.chip == engine::Cpu::hd6301)
        set_cc_bits(static_cast<std::uint8_t>(value | 0xC0));
    else
        set_cc_bits(static_cast<std::uint8_t>(value & (M.r.rest | ~CC_X)));
    M.event_at = 0;
}

void op_tap(unsigned) { set_cc(M.r.a); }

void op_swi(unsigned)
{
    stack_registers(M.r.pc);
    vector_to(swi_vector());
}

void op_rti(unsigned)
{
    set_cc(pull8());
    M.r.b = pull8();
    M.r.a = pull8();
    M.r.x = pull16();
    if (M.chip == engine::Cpu::hc11)
        M.r.y = pull16();
    M.r.pc = pull16();
    check_return();
}

// wai stacks the registers at once and waits for the interrupt with them
// stacked; stop (with S clear) and slp wait with nothing stacked.
void op_wai(unsigned)
{
    stack_registers(M.r.pc);
    M.asleep = SLEEP_STACKED;
    M.event_at = 0;
}

void op_stop(unsigned)
{
    if ((M.r.rest & CC_S) != 0)
        return;  // the S bit makes stop a nop (M68HC11RM A, STOP)
    M.asleep = SLEEP_STOP;
    M.event_at = 0;
}

void op_slp(unsigned)
{
    M.asleep = SLEEP_STOP;
    M.event_at = 0;
}

// An undefined opcode, or a prebyte with no instruction after it, is
// taken as an interrupt through the trap vector, with the address of its
// first byte stacked (M68HC11RM 5.4.2; HD6301V1 data sheet, "TRAP"). The
// CPU12 Reference Manual's unimplemented opcode trap says so by contrast:
// the CPU12 stacks the address after the opcode, the M68HC11 the opcode's
// own. The HD6301 is taken to do as the 68HC11 does.
void trap_at(unsigned address)
{
    stack_registers(static_cast<std::uint16_t>(address));
    vector_to(trap_vector());
}

// The interrupt sequence costs what swi does: the same stacking and vector
// fetch (M68HC11RM 10; HD6301V1 data sheet, table 9). Out of wai the
// registers are stacked already: the rest costs what swi costs beyond wai.
void take_irq()
{
    if (M.asleep == SLEEP_STACKED) {
        M.cycles += M.swi_cycles - M.wai_cycles;
    } else {
        M.insn_pc = M.r.pc;
        stack_registers(M.r.pc);
        M.rom_by_irq = M.stop == STOP_ROM;
        M.cycles += M.swi_cycles;
    }
    M.asleep = AWAKE;
    M.irq_pending = false;
    vector_to(irq_vector());
}

}  // namespace sim
