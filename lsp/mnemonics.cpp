// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/mnemonics.h"

#include "core/optable.h"
#include "lsp/forms.h"

namespace {

struct PseudoText {
    const char* name;
    const char* text;
};

// clang-format off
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
// clang-format on
static_assert(std::size(pseudo_texts) == 17);

}  // namespace

std::span<const OpEntry> opcode_table(engine::Cpu cpu) { return description(cpu).table; }

std::string_view cpu_name(engine::Cpu cpu) { return description(cpu).name; }

const OpEntry* find_mnemonic(engine::Cpu cpu, std::string_view field)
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

std::string describe_mnemonic(engine::Cpu cpu, const OpEntry& row)
{
    if (row.op_class == CL_PSEUDO) {
        for (const PseudoText& p : pseudo_texts)
            if (std::string_view(p.name) == row.mnemonic)
                return "**" + std::string(row.mnemonic) + "** (pseudo-operation): " + p.text;
        return "**" + std::string(row.mnemonic) + "** (pseudo-operation)";
    }
    std::string text = "**" + std::string(row.mnemonic) + "** (" + std::string(cpu_name(cpu)) + ")";
    for (const FormBytes& f : instruction_forms(cpu, row))
        text += "\n- `" + f.form + "` " + f.bytes + ", " + std::to_string(f.cycles) + " cycles";
    return text;
}

std::string mnemonic_summary(engine::Cpu cpu, const OpEntry& row)
{
    if (row.op_class == CL_PSEUDO)
        return "pseudo-operation";
    std::string text = std::string(cpu_name(cpu)) + ":";
    const char* sep = " ";
    for (const FormBytes& f : instruction_forms(cpu, row)) {
        text += sep + f.form;
        sep = ", ";
    }
    return text;
}
