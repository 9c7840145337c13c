// SPDX-License-Identifier: GPL-3.0-or-later
// Branches, jumps, calls and returns.
#pragma once

#include "sim/alu.h"
#include "sim/ops.h"

namespace sim {

inline bool flag_c() { return M.r.c != 0; }
inline bool flag_z() { return (M.r.nz & 0xFFFF) == 0; }
inline bool flag_n() { return M.r.nz < 0; }
inline bool flag_v() { return M.r.v != 0; }

inline void branch_if(bool taken, unsigned target)
{
    if (taken)
        M.r.pc = static_cast<std::uint16_t>(target);
}

// A return to --call's caller ends the run.
inline void check_return()
{
    if (M.calling && M.r.pc == M.return_pc && M.r.sp == M.return_sp)
        stop_run(STOP_RETURN);
}

inline void op_bra(unsigned ea) { M.r.pc = static_cast<std::uint16_t>(ea); }
inline void op_brn(unsigned) {}
inline void op_bcc(unsigned ea) { branch_if(!flag_c(), ea); }
inline void op_bcs(unsigned ea) { branch_if(flag_c(), ea); }
inline void op_bne(unsigned ea) { branch_if(!flag_z(), ea); }
inline void op_beq(unsigned ea) { branch_if(flag_z(), ea); }
inline void op_bpl(unsigned ea) { branch_if(!flag_n(), ea); }
inline void op_bmi(unsigned ea) { branch_if(flag_n(), ea); }
inline void op_bvc(unsigned ea) { branch_if(!flag_v(), ea); }
inline void op_bvs(unsigned ea) { branch_if(flag_v(), ea); }
inline void op_bhi(unsigned ea) { branch_if(!flag_c() && !flag_z(), ea); }
inline void op_bls(unsigned ea) { branch_if(flag_c() || flag_z(), ea); }
inline void op_bge(unsigned ea) { branch_if(flag_n() == flag_v(), ea); }
inline void op_blt(unsigned ea) { branch_if(flag_n() != flag_v(), ea); }
inline void op_bgt(unsigned ea) { branch_if(!flag_z() && flag_n() == flag_v(), ea); }
inline void op_ble(unsigned ea) { branch_if(flag_z() || flag_n() != flag_v(), ea); }

// brset: every bit of the mask set in the byte; brclr: every one clear.
inline void op_brset(unsigned ea) { branch_if((~read8(ea) & Mask) == 0, Target); }
inline void op_brclr(unsigned ea) { branch_if((read8(ea) & Mask) == 0, Target); }

inline void op_jmp(unsigned ea) { M.r.pc = static_cast<std::uint16_t>(ea); }

inline void op_jsr(unsigned ea)
{
    push16(M.r.pc);
    M.r.pc = static_cast<std::uint16_t>(ea);
}

inline void op_rts(unsigned)
{
    M.r.pc = pull16();
    check_return();
}

}  // namespace sim
