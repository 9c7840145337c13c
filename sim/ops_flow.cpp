// SPDX-License-Identifier: GPL-3.0-or-later
// Branches, jumps, calls and returns, and the interrupts: swi, wai, rti,
// stop, slp, the IRQ pin and the trap of an undefined opcode.
#include "sim/alu.h"
#include "sim/ops.h"

namespace sim {

std::uint16_t Target = 0;

namespace {

bool c() { return (M.r.cc & CC_C) != 0; }
bool z() { return (M.r.cc & CC_Z) != 0; }
bool n() { return (M.r.cc & CC_N) != 0; }
bool v() { return (M.r.cc & CC_V) != 0; }

void branch_if(bool taken, unsigned target)
{
    if (taken)
        M.r.pc = static_cast<std::uint16_t>(target);
}

// The vectors (M68HC11RM table 5-4; HD6301V1 data sheet, table 1).
std::uint16_t swi_vector() { return M.chip == engine::Cpu::hc11 ? 0xFFF6 : 0xFFFA; }
std::uint16_t irq_vector() { return M.chip == engine::Cpu::hc11 ? 0xFFF2 : 0xFFF8; }
std::uint16_t trap_vector() { return M.chip == engine::Cpu::hc11 ? 0xFFF8 : 0xFFEE; }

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
    push8(M.r.cc);
}

void vector_to(std::uint16_t vector)
{
    M.r.cc |= CC_I;
    M.r.pc = read16(vector);
}

// A return to --call's caller ends the run.
void check_return()
{
    if (M.calling && M.r.pc == M.return_pc && M.r.sp == M.return_sp)
        stop_run(STOP_RETURN);
}

}  // namespace

void op_bra(unsigned ea) { M.r.pc = static_cast<std::uint16_t>(ea); }
void op_brn(unsigned) {}
void op_bcc(unsigned ea) { branch_if(!c(), ea); }
void op_bcs(unsigned ea) { branch_if(c(), ea); }
void op_bne(unsigned ea) { branch_if(!z(), ea); }
void op_beq(unsigned ea) { branch_if(z(), ea); }
void op_bpl(unsigned ea) { branch_if(!n(), ea); }
void op_bmi(unsigned ea) { branch_if(n(), ea); }
void op_bvc(unsigned ea) { branch_if(!v(), ea); }
void op_bvs(unsigned ea) { branch_if(v(), ea); }
void op_bhi(unsigned ea) { branch_if(!c() && !z(), ea); }
void op_bls(unsigned ea) { branch_if(c() || z(), ea); }
void op_bge(unsigned ea) { branch_if(n() == v(), ea); }
void op_blt(unsigned ea) { branch_if(n() != v(), ea); }
void op_bgt(unsigned ea) { branch_if(!z() && n() == v(), ea); }
void op_ble(unsigned ea) { branch_if(z() || n() != v(), ea); }

// brset: every bit of the mask set in the byte; brclr: every one clear.
void op_brset(unsigned ea) { branch_if((~read8(ea) & Mask) == 0, Target); }
void op_brclr(unsigned ea) { branch_if((read8(ea) & Mask) == 0, Target); }

void op_jmp(unsigned ea) { M.r.pc = static_cast<std::uint16_t>(ea); }

void op_jsr(unsigned ea)
{
    push16(M.r.pc);
    M.r.pc = static_cast<std::uint16_t>(ea);
}

void op_rts(unsigned)
{
    M.r.pc = pull16();
    check_return();
}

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
    if ((M.r.cc & CC_S) != 0)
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
// first byte stacked (M68HC11RM 5.4.2; HD6301V1 data sheet, "TRAP").
void op_trap(unsigned)
{
    stack_registers(M.insn_pc);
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
        stack_registers(M.r.pc);
        M.cycles += M.swi_cycles;
    }
    M.asleep = AWAKE;
    M.irq_pending = false;
    vector_to(irq_vector());
}

}  // namespace sim
