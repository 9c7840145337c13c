// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/mnemonics.h"

#include <cstdio>

#include "core/optable.h"
#include "hc11/table.h"
#include "hd6301/table.h"

namespace {

struct ClassForms {
    std::uint8_t op_class;
    const char* hc11;
    const char* hd6301;
};

// class                     68HC11 forms                                        HD6301 forms
constexpr ClassForms class_forms[] = {
    {CL_INHERENT,             "inherent (no operand)",                            "inherent (no operand)"},
    {CL_GENERAL,              "#imm8, direct, extended, off,x, off,y",           "#imm8, direct, extended, off,x"},
    {CL_RELATIVE,             "relative (target address)",                        "relative (target address)"},
    {CL_NO_IMMEDIATE,         "direct, extended, off,x, off,y",                  "direct, extended, off,x"},
    {CL_PAGE2_INHERENT,       "inherent (no operand)",                            ""},
    {CL_MEMORY_ONLY,          "extended, off,x, off,y",                           "extended, off,x"},
    {CL_LONG_IMMEDIATE,       "#imm16, direct, extended, off,x, off,y",          "#imm16, direct, extended, off,x"},
    {CL_BIT_BRANCH,           "direct mask target, off,x mask target, off,y mask target", ""},
    {CL_BIT_SET_CLEAR,        "direct mask, off,x mask, off,y mask",             "bit,direct, bit,off,x"},
    {CL_PAGE3_LONG_IMMEDIATE, "#imm16, direct, extended, off,x, off,y",          ""},
    {CL_X_LONG_IMMEDIATE,     "#imm16, direct, extended, off,x, off,y",          ""},
    {CL_X_NO_IMMEDIATE,       "direct, extended, off,x, off,y",                  ""},
    {CL_Y_LONG_IMMEDIATE,     "#imm16, direct, extended, off,x, off,y",          ""},
    {CL_Y_NO_IMMEDIATE,       "direct, extended, off,x, off,y",                  ""},
    {CL_MASK_MEMORY,          "",                                                 "#mask,direct, #mask,off,x"},
};

struct PseudoText {
    const char* name;
    const char* text;
};

// name    what it does
constexpr PseudoText pseudo_texts[] = {
    {"bsz",  "reserves and zeroes COUNT bytes (as zmb)"},
    {"end",  "does nothing: the lines after it are assembled too"},
    {"equ",  "gives the label the value of the operand"},
    {"fcb",  "places bytes: a list of expressions"},
    {"fcc",  "places the characters between two equal delimiters"},
    {"fdb",  "places 16-bit words, high byte first: a list of expressions"},
    {"fill", "places VALUE,COUNT times"},
    {"nam",  "does nothing (a title)"},
    {"name", "does nothing (a title)"},
    {"opt",  "sets listing and cycle options: l, nol, c, noc, contc"},
    {"org",  "sets the location counter"},
    {"pag",  "does nothing (a page break)"},
    {"page", "does nothing (a page break)"},
    {"rmb",  "reserves COUNT bytes without placing any"},
    {"spc",  "does nothing (spacing)"},
    {"ttl",  "does nothing (a title)"},
    {"zmb",  "places COUNT zero bytes"},
};
static_assert(std::size(pseudo_texts) == 17);

}  // namespace

std::span<const OpEntry> opcode_table(Cpu cpu)
{
    return cpu == Cpu::HD6301 ? std::span<const OpEntry>(hd6301_table) : std::span<const OpEntry>(hc11_table);
}

std::string_view cpu_name(Cpu cpu) { return cpu == Cpu::HD6301 ? "HD6301" : "68HC11"; }

const OpEntry* find_mnemonic(Cpu cpu, std::string_view field)
{
    char name[OP_SIZE];
    if (field.empty() || field.size() >= sizeof name)
        return nullptr;
    std::size_t i = 0;
    for (; i < field.size(); ++i)
        name[i] = static_cast<char>(mapdn(static_cast<unsigned char>(field[i])));
    name[i] = '\0';
    return mne_look_in(opcode_table(cpu), name);
}

std::string_view operand_forms(Cpu cpu, const OpEntry& row)
{
    for (const ClassForms& forms : class_forms)
        if (forms.op_class == row.op_class)
            return cpu == Cpu::HD6301 ? forms.hd6301 : forms.hc11;
    return {};
}

std::string describe_mnemonic(Cpu cpu, const OpEntry& row)
{
    if (row.op_class == CL_PSEUDO) {
        for (const PseudoText& p : pseudo_texts)
            if (std::string_view(p.name) == row.mnemonic)
                return "**" + std::string(row.mnemonic) + "** (pseudo-operation): " + p.text;
        return "**" + std::string(row.mnemonic) + "** (pseudo-operation)";
    }
    char opcode[32];
    std::snprintf(opcode, sizeof opcode, "$%02X, %u cycles", static_cast<unsigned>(row.opcode),
                  static_cast<unsigned>(row.cycles));
    return "**" + std::string(row.mnemonic) + "** (" + std::string(cpu_name(cpu)) + "): " +
           std::string(operand_forms(cpu, row)) + "; base opcode " + opcode;
}
