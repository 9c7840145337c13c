// SPDX-License-Identifier: GPL-3.0-or-later
// The instructions: one function per mnemonic, given the effective address
// of its operand (the immediate bytes', for an immediate form; the branch
// target, for a branch). The bit and mask forms find their mask in Mask and
// the bit branches their target in Target. PC already points past the
// instruction.
#pragma once

#include <cstdint>

namespace sim {

using Handler = void (*)(unsigned ea);

extern std::uint8_t Mask;
extern std::uint16_t Target;

void op_aba(unsigned ea);
void op_abx(unsigned ea);
void op_aby(unsigned ea);
void op_adca(unsigned ea);
void op_adcb(unsigned ea);
void op_adda(unsigned ea);
void op_addb(unsigned ea);
void op_addd(unsigned ea);
void op_aim(unsigned ea);
void op_anda(unsigned ea);
void op_andb(unsigned ea);
void op_asl(unsigned ea);
void op_asla(unsigned ea);
void op_aslb(unsigned ea);
void op_asld(unsigned ea);
void op_asr(unsigned ea);
void op_asra(unsigned ea);
void op_asrb(unsigned ea);
void op_bcc(unsigned ea);
void op_bclr(unsigned ea);
void op_bcs(unsigned ea);
void op_beq(unsigned ea);
void op_bge(unsigned ea);
void op_bgt(unsigned ea);
void op_bhi(unsigned ea);
void op_bita(unsigned ea);
void op_bitb(unsigned ea);
void op_ble(unsigned ea);
void op_bls(unsigned ea);
void op_blt(unsigned ea);
void op_bmi(unsigned ea);
void op_bne(unsigned ea);
void op_bpl(unsigned ea);
void op_bra(unsigned ea);
void op_brclr(unsigned ea);
void op_brn(unsigned ea);
void op_brset(unsigned ea);
void op_bvc(unsigned ea);
void op_bvs(unsigned ea);
void op_cba(unsigned ea);
void op_clc(unsigned ea);
void op_cli(unsigned ea);
void op_clr(unsigned ea);
void op_clra(unsigned ea);
void op_clrb(unsigned ea);
void op_clv(unsigned ea);
void op_cmpa(unsigned ea);
void op_cmpb(unsigned ea);
void op_com(unsigned ea);
void op_coma(unsigned ea);
void op_comb(unsigned ea);
void op_cpd(unsigned ea);
void op_cpx(unsigned ea);
void op_cpy(unsigned ea);
void op_daa(unsigned ea);
void op_dec(unsigned ea);
void op_deca(unsigned ea);
void op_decb(unsigned ea);
void op_des(unsigned ea);
void op_dex(unsigned ea);
void op_dey(unsigned ea);
void op_eim(unsigned ea);
void op_eora(unsigned ea);
void op_eorb(unsigned ea);
void op_fdiv(unsigned ea);
void op_idiv(unsigned ea);
void op_inc(unsigned ea);
void op_inca(unsigned ea);
void op_incb(unsigned ea);
void op_ins(unsigned ea);
void op_inx(unsigned ea);
void op_iny(unsigned ea);
void op_jmp(unsigned ea);
void op_jsr(unsigned ea);
void op_ldaa(unsigned ea);
void op_ldab(unsigned ea);
void op_ldd(unsigned ea);
void op_lds(unsigned ea);
void op_ldx(unsigned ea);
void op_ldy(unsigned ea);
void op_lsr(unsigned ea);
void op_lsra(unsigned ea);
void op_lsrb(unsigned ea);
void op_lsrd(unsigned ea);
void op_mul(unsigned ea);
void op_neg(unsigned ea);
void op_nega(unsigned ea);
void op_negb(unsigned ea);
void op_nop(unsigned ea);
void op_oim(unsigned ea);
void op_oraa(unsigned ea);
void op_orab(unsigned ea);
void op_psha(unsigned ea);
void op_pshb(unsigned ea);
void op_pshx(unsigned ea);
void op_pshy(unsigned ea);
void op_pula(unsigned ea);
void op_pulb(unsigned ea);
void op_pulx(unsigned ea);
void op_puly(unsigned ea);
void op_rol(unsigned ea);
void op_rola(unsigned ea);
void op_rolb(unsigned ea);
void op_ror(unsigned ea);
void op_rora(unsigned ea);
void op_rorb(unsigned ea);
void op_rti(unsigned ea);
void op_rts(unsigned ea);
void op_sba(unsigned ea);
void op_sbca(unsigned ea);
void op_sbcb(unsigned ea);
void op_sec(unsigned ea);
void op_sei(unsigned ea);
void op_sev(unsigned ea);
void op_slp(unsigned ea);
void op_staa(unsigned ea);
void op_stab(unsigned ea);
void op_std(unsigned ea);
void op_stop(unsigned ea);
void op_sts(unsigned ea);
void op_stx(unsigned ea);
void op_sty(unsigned ea);
void op_suba(unsigned ea);
void op_subb(unsigned ea);
void op_subd(unsigned ea);
void op_swi(unsigned ea);
void op_tab(unsigned ea);
void op_tap(unsigned ea);
void op_tba(unsigned ea);
void op_tim(unsigned ea);
void op_tpa(unsigned ea);
void op_tst(unsigned ea);
void op_tsta(unsigned ea);
void op_tstb(unsigned ea);
void op_tsx(unsigned ea);
void op_tsy(unsigned ea);
void op_txs(unsigned ea);
void op_tys(unsigned ea);
void op_wai(unsigned ea);
void op_xgdx(unsigned ea);
void op_xgdy(unsigned ea);

// The trap of the undefined instruction at address.
void trap_at(unsigned address);
// CC as tap and rti set it.
void set_cc(std::uint8_t value);
// The IRQ taken: stacked (unless wai stacked already) and vectored.
void take_irq();

}  // namespace sim
