// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/dispatch.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "hc11/cpu.h"
#include "sim/exec.h"
#include "sim/machine.h"
#include "sim/ops_arith.h"
#include "sim/ops_branch.h"
#include "sim/ops_data.h"
#include "sim/ops_logic.h"

namespace sim {

Slot Ops[4][256];

namespace {

struct Row {
    const char* mnemonic;
    std::array<Exec, MD_COUNT> run;  // by mode
};

// The mnemonics the decoder names, and what runs each; bsr is a jsr to its
// target, the 68HC11's bset the HD6301's oim.
// clang-format off
// mnemonic  handler
constexpr Row handlers[] = {
    {"aba",   execs<op_aba>()},
    {"abx",   execs<op_abx>()},
    {"aby",   execs<op_aby>()},
    {"adca",  execs<op_adca>()},
    {"adcb",  execs<op_adcb>()},
    {"adda",  execs<op_adda>()},
    {"addb",  execs<op_addb>()},
    {"addd",  execs<op_addd>()},
    {"aim",   execs<op_aim>()},
    {"anda",  execs<op_anda>()},
    {"andb",  execs<op_andb>()},
    {"asl",   execs<op_asl>()},
    {"asla",  execs<op_asla>()},
    {"aslb",  execs<op_aslb>()},
    {"asld",  execs<op_asld>()},
    {"asr",   execs<op_asr>()},
    {"asra",  execs<op_asra>()},
    {"asrb",  execs<op_asrb>()},
    {"bcc",   execs<op_bcc>()},
    {"bclr",  execs<op_bclr>()},
    {"bcs",   execs<op_bcs>()},
    {"beq",   execs<op_beq>()},
    {"bge",   execs<op_bge>()},
    {"bgt",   execs<op_bgt>()},
    {"bhi",   execs<op_bhi>()},
    {"bita",  execs<op_bita>()},
    {"bitb",  execs<op_bitb>()},
    {"ble",   execs<op_ble>()},
    {"bls",   execs<op_bls>()},
    {"blt",   execs<op_blt>()},
    {"bmi",   execs<op_bmi>()},
    {"bne",   execs<op_bne>()},
    {"bpl",   execs<op_bpl>()},
    {"bra",   execs<op_bra>()},
    {"brclr", execs<op_brclr>()},
    {"brn",   execs<op_brn>()},
    {"brset", execs<op_brset>()},
    {"bset",  execs<op_oim>()},
    {"bsr",   execs<op_jsr>()},
    {"bvc",   execs<op_bvc>()},
    {"bvs",   execs<op_bvs>()},
    {"cba",   execs<op_cba>()},
    {"clc",   execs<op_clc>()},
    {"cli",   execs<op_cli>()},
    {"clr",   execs<op_clr>()},
    {"clra",  execs<op_clra>()},
    {"clrb",  execs<op_clrb>()},
    {"clv",   execs<op_clv>()},
    {"cmpa",  execs<op_cmpa>()},
    {"cmpb",  execs<op_cmpb>()},
    {"com",   execs<op_com>()},
    {"coma",  execs<op_coma>()},
    {"comb",  execs<op_comb>()},
    {"cpd",   execs<op_cpd>()},
    {"cpx",   execs<op_cpx>()},
    {"cpy",   execs<op_cpy>()},
    {"daa",   execs<op_daa>()},
    {"dec",   execs<op_dec>()},
    {"deca",  execs<op_deca>()},
    {"decb",  execs<op_decb>()},
    {"des",   execs<op_des>()},
    {"dex",   execs<op_dex>()},
    {"dey",   execs<op_dey>()},
    {"eim",   execs<op_eim>()},
    {"eora",  execs<op_eora>()},
    {"eorb",  execs<op_eorb>()},
    {"fdiv",  execs<op_fdiv>()},
    {"idiv",  execs<op_idiv>()},
    {"inc",   execs<op_inc>()},
    {"inca",  execs<op_inca>()},
    {"incb",  execs<op_incb>()},
    {"ins",   execs<op_ins>()},
    {"inx",   execs<op_inx>()},
    {"iny",   execs<op_iny>()},
    {"jmp",   execs<op_jmp>()},
    {"jsr",   execs<op_jsr>()},
    {"ldaa",  execs<op_ldaa>()},
    {"ldab",  execs<op_ldab>()},
    {"ldd",   execs<op_ldd>()},
    {"lds",   execs<op_lds>()},
    {"ldx",   execs<op_ldx>()},
    {"ldy",   execs<op_ldy>()},
    {"lsr",   execs<op_lsr>()},
    {"lsra",  execs<op_lsra>()},
    {"lsrb",  execs<op_lsrb>()},
    {"lsrd",  execs<op_lsrd>()},
    {"mul",   execs<op_mul>()},
    {"neg",   execs<op_neg>()},
    {"nega",  execs<op_nega>()},
    {"negb",  execs<op_negb>()},
    {"nop",   execs<op_nop>()},
    {"oim",   execs<op_oim>()},
    {"oraa",  execs<op_oraa>()},
    {"orab",  execs<op_orab>()},
    {"psha",  execs<op_psha>()},
    {"pshb",  execs<op_pshb>()},
    {"pshx",  execs<op_pshx>()},
    {"pshy",  execs<op_pshy>()},
    {"pula",  execs<op_pula>()},
    {"pulb",  execs<op_pulb>()},
    {"pulx",  execs<op_pulx>()},
    {"puly",  execs<op_puly>()},
    {"rol",   execs<op_rol>()},
    {"rola",  execs<op_rola>()},
    {"rolb",  execs<op_rolb>()},
    {"ror",   execs<op_ror>()},
    {"rora",  execs<op_rora>()},
    {"rorb",  execs<op_rorb>()},
    {"rti",   execs<op_rti>()},
    {"rts",   execs<op_rts>()},
    {"sba",   execs<op_sba>()},
    {"sbca",  execs<op_sbca>()},
    {"sbcb",  execs<op_sbcb>()},
    {"sec",   execs<op_sec>()},
    {"sei",   execs<op_sei>()},
    {"sev",   execs<op_sev>()},
    {"slp",   execs<op_slp>()},
    {"staa",  execs<op_staa>()},
    {"stab",  execs<op_stab>()},
    {"std",   execs<op_std>()},
    {"stop",  execs<op_stop>()},
    {"sts",   execs<op_sts>()},
    {"stx",   execs<op_stx>()},
    {"sty",   execs<op_sty>()},
    {"suba",  execs<op_suba>()},
    {"subb",  execs<op_subb>()},
    {"subd",  execs<op_subd>()},
    {"swi",   execs<op_swi>()},
    {"tab",   execs<op_tab>()},
    {"tap",   execs<op_tap>()},
    {"tba",   execs<op_tba>()},
    {"tim",   execs<op_tim>()},
    {"tpa",   execs<op_tpa>()},
    {"tst",   execs<op_tst>()},
    {"tsta",  execs<op_tsta>()},
    {"tstb",  execs<op_tstb>()},
    {"tsx",   execs<op_tsx>()},
    {"tsy",   execs<op_tsy>()},
    {"txs",   execs<op_txs>()},
    {"tys",   execs<op_tys>()},
    {"wai",   execs<op_wai>()},
    {"xgdx",  execs<op_xgdx>()},
    {"xgdy",  execs<op_xgdy>()},
};
// clang-format on

constexpr bool sorted_strictly()
{
    for (std::size_t i = 1; i < std::size(handlers); ++i)
        if (!(std::string_view(handlers[i - 1].mnemonic) < std::string_view(handlers[i].mnemonic)))
            return false;
    return true;
}
static_assert(sorted_strictly(), "exec_of bisects: rows must ascend");

// The function that runs mnemonic in mode, or null.
Exec exec_of(const char* mnemonic, std::uint8_t mode)
{
    const std::string_view name(mnemonic);
    const auto* row =
        std::lower_bound(std::begin(handlers), std::end(handlers), name,
                         [](const Row& r, std::string_view n) { return std::string_view(r.mnemonic) < n; });
    return row != std::end(handlers) && name == row->mnemonic && mode < MD_COUNT ? row->run[mode] : nullptr;
}

// Page 0 has no prebyte; pages 1 to 3 are the 68HC11's, in their order.
static_assert(std::size(hc11_prebytes) == std::size(Ops) - 1);

int prebyte_of_page(int page) { return page == 0 ? 0 : hc11_prebytes[page - 1]; }

// What swi or wai costs: an interrupt costs the same.
unsigned cycles_of(engine::Cpu chip, const char* mnemonic)
{
    for (int op = 0; op < 256; ++op) {
        const Form* f = form_of(chip, 0, op);
        if (f != nullptr && std::strcmp(f->row->mnemonic, mnemonic) == 0)
            return f->cycles;
    }
    return 0;
}

// A prebyte runs the slot of its page that the next byte selects.
template <int Page>
void prebyte(const Slot*, unsigned at)
{
    const Slot* s = &Ops[Page][M.mem[at & 0xFFFF]];
    s->run(s, at + 1);
}

// An undefined opcode, or a prebyte with no instruction after it, traps:
// the opcode's address is one byte before its operand, the prebyte's two.
template <unsigned Back>
void trap(const Slot* self, unsigned at)
{
    M.cycles += self->cycles;
    trap_at(at - Back);
}

}  // namespace

bool build_dispatch(engine::Cpu chip, const char*& missing)
{
    M.swi_cycles = cycles_of(chip, "swi");
    M.wai_cycles = cycles_of(chip, "wai");
    const Exec prebyte_of[] = {nullptr, prebyte<1>, prebyte<2>, prebyte<3>};
    for (int page = 0; page < 4; ++page)
        for (int op = 0; op < 256; ++op) {
            Slot& s = Ops[page][op];
            s = {page == 0 ? trap<1> : trap<2>, static_cast<std::uint8_t>(M.swi_cycles)};
            if (page == 0 && is_prebyte(chip, op)) {
                const auto* p = std::find(std::begin(hc11_prebytes), std::end(hc11_prebytes), op);
                s = {prebyte_of[1 + (p - std::begin(hc11_prebytes))], 0};
                continue;
            }
            const Form* f = form_of(chip, prebyte_of_page(page), op);
            if (f == nullptr)
                continue;
            s = {exec_of(f->row->mnemonic, f->mode), f->cycles};
            if (s.run == nullptr) {
                missing = f->row->mnemonic;
                return false;
            }
        }
    return true;
}

}  // namespace sim
