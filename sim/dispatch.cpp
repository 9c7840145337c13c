// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/dispatch.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "sim/machine.h"

namespace sim {

Slot Ops[4][256];

namespace {

struct Row {
    const char* mnemonic;
    Handler run;
};

// The mnemonics the decoder names, and what runs each; bsr is a jsr to its
// target, the 68HC11's bset the HD6301's oim.
// clang-format off
// mnemonic  handler
constexpr Row handlers[] = {
    {"aba",   op_aba},
    {"abx",   op_abx},
    {"aby",   op_aby},
    {"adca",  op_adca},
    {"adcb",  op_adcb},
    {"adda",  op_adda},
    {"addb",  op_addb},
    {"addd",  op_addd},
    {"aim",   op_aim},
    {"anda",  op_anda},
    {"andb",  op_andb},
    {"asl",   op_asl},
    {"asla",  op_asla},
    {"aslb",  op_aslb},
    {"asld",  op_asld},
    {"asr",   op_asr},
    {"asra",  op_asra},
    {"asrb",  op_asrb},
    {"bcc",   op_bcc},
    {"bclr",  op_bclr},
    {"bcs",   op_bcs},
    {"beq",   op_beq},
    {"bge",   op_bge},
    {"bgt",   op_bgt},
    {"bhi",   op_bhi},
    {"bita",  op_bita},
    {"bitb",  op_bitb},
    {"ble",   op_ble},
    {"bls",   op_bls},
    {"blt",   op_blt},
    {"bmi",   op_bmi},
    {"bne",   op_bne},
    {"bpl",   op_bpl},
    {"bra",   op_bra},
    {"brclr", op_brclr},
    {"brn",   op_brn},
    {"brset", op_brset},
    {"bset",  op_oim},
    {"bsr",   op_jsr},
    {"bvc",   op_bvc},
    {"bvs",   op_bvs},
    {"cba",   op_cba},
    {"clc",   op_clc},
    {"cli",   op_cli},
    {"clr",   op_clr},
    {"clra",  op_clra},
    {"clrb",  op_clrb},
    {"clv",   op_clv},
    {"cmpa",  op_cmpa},
    {"cmpb",  op_cmpb},
    {"com",   op_com},
    {"coma",  op_coma},
    {"comb",  op_comb},
    {"cpd",   op_cpd},
    {"cpx",   op_cpx},
    {"cpy",   op_cpy},
    {"daa",   op_daa},
    {"dec",   op_dec},
    {"deca",  op_deca},
    {"decb",  op_decb},
    {"des",   op_des},
    {"dex",   op_dex},
    {"dey",   op_dey},
    {"eim",   op_eim},
    {"eora",  op_eora},
    {"eorb",  op_eorb},
    {"fdiv",  op_fdiv},
    {"idiv",  op_idiv},
    {"inc",   op_inc},
    {"inca",  op_inca},
    {"incb",  op_incb},
    {"ins",   op_ins},
    {"inx",   op_inx},
    {"iny",   op_iny},
    {"jmp",   op_jmp},
    {"jsr",   op_jsr},
    {"ldaa",  op_ldaa},
    {"ldab",  op_ldab},
    {"ldd",   op_ldd},
    {"lds",   op_lds},
    {"ldx",   op_ldx},
    {"ldy",   op_ldy},
    {"lsr",   op_lsr},
    {"lsra",  op_lsra},
    {"lsrb",  op_lsrb},
    {"lsrd",  op_lsrd},
    {"mul",   op_mul},
    {"neg",   op_neg},
    {"nega",  op_nega},
    {"negb",  op_negb},
    {"nop",   op_nop},
    {"oim",   op_oim},
    {"oraa",  op_oraa},
    {"orab",  op_orab},
    {"psha",  op_psha},
    {"pshb",  op_pshb},
    {"pshx",  op_pshx},
    {"pshy",  op_pshy},
    {"pula",  op_pula},
    {"pulb",  op_pulb},
    {"pulx",  op_pulx},
    {"puly",  op_puly},
    {"rol",   op_rol},
    {"rola",  op_rola},
    {"rolb",  op_rolb},
    {"ror",   op_ror},
    {"rora",  op_rora},
    {"rorb",  op_rorb},
    {"rti",   op_rti},
    {"rts",   op_rts},
    {"sba",   op_sba},
    {"sbca",  op_sbca},
    {"sbcb",  op_sbcb},
    {"sec",   op_sec},
    {"sei",   op_sei},
    {"sev",   op_sev},
    {"slp",   op_slp},
    {"staa",  op_staa},
    {"stab",  op_stab},
    {"std",   op_std},
    {"stop",  op_stop},
    {"sts",   op_sts},
    {"stx",   op_stx},
    {"sty",   op_sty},
    {"suba",  op_suba},
    {"subb",  op_subb},
    {"subd",  op_subd},
    {"swi",   op_swi},
    {"tab",   op_tab},
    {"tap",   op_tap},
    {"tba",   op_tba},
    {"tim",   op_tim},
    {"tpa",   op_tpa},
    {"tst",   op_tst},
    {"tsta",  op_tsta},
    {"tstb",  op_tstb},
    {"tsx",   op_tsx},
    {"tsy",   op_tsy},
    {"txs",   op_txs},
    {"tys",   op_tys},
    {"wai",   op_wai},
    {"xgdx",  op_xgdx},
    {"xgdy",  op_xgdy},
};
// clang-format on

constexpr bool sorted_strictly()
{
    for (std::size_t i = 1; i < std::size(handlers); ++i)
        if (!(std::string_view(handlers[i - 1].mnemonic) < std::string_view(handlers[i].mnemonic)))
            return false;
    return true;
}
static_assert(sorted_strictly(), "handler_of bisects: rows must ascend");

Handler handler_of(const char* mnemonic)
{
    const std::string_view name(mnemonic);
    const auto* row =
        std::lower_bound(std::begin(handlers), std::end(handlers), name,
                         [](const Row& r, std::string_view n) { return std::string_view(r.mnemonic) < n; });
    return row != std::end(handlers) && name == row->mnemonic ? row->run : nullptr;
}

constexpr int prebytes[] = {0, 0x18, 0x1A, 0xCD};

}  // namespace

bool build_dispatch(engine::Cpu chip, const char*& missing)
{
    M.swi_cycles = form_of(chip, 0, 0x3F)->cycles;
    M.wai_cycles = form_of(chip, 0, 0x3E)->cycles;
    // An undefined opcode, or a prebyte with no instruction after it, traps.
    const Slot trap{op_trap, MD_INHERENT, 1, static_cast<std::uint8_t>(M.swi_cycles), 0};
    for (int page = 0; page < 4; ++page)
        for (int op = 0; op < 256; ++op) {
            Slot& s = Ops[page][op];
            s = trap;
            if (page == 0 && is_prebyte(chip, op)) {
                const int* p = std::find(std::begin(prebytes), std::end(prebytes), op);
                s = {nullptr, MD_PREBYTE, 1, 0, static_cast<std::uint8_t>(p - std::begin(prebytes))};
                continue;
            }
            const Form* f = form_of(chip, prebytes[page], op);
            if (f == nullptr)
                continue;
            s = {handler_of(f->row->mnemonic), f->mode, f->length, f->cycles, 0};
            if (s.run == nullptr) {
                missing = f->row->mnemonic;
                return false;
            }
        }
    return true;
}

}  // namespace sim
