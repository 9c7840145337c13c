// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/forms.h"

#include <cstdio>
#include <map>
#include <span>

#include "core/engine.h"
#include "lsp/mnemonics.h"

namespace {

class Probe : public engine::Sinks {
public:
    Probe()
    {
        want_lines = false;
        want_references = false;
    }
    std::vector<int> cycles;
    std::vector<std::vector<std::uint8_t>> bytes;
    void statement(const engine::Statement& s) override
    {
        if (s.pass != 2)
            return;
        cycles.push_back(s.cycles);
        bytes.emplace_back(s.bytes.begin(), s.bytes.end());
    }
};

FormBytes shown(const ClassForm& f, const std::vector<std::uint8_t>& b, int cycles)
{
    std::string text;
    const std::size_t operand = mode_bytes[f.mode];
    const std::size_t opcode = b.size() > operand ? b.size() - operand : 0;
    for (std::size_t k = 0; k < b.size(); ++k) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b[k]);
        if (k > 0)
            text += ' ';
        text.append(k < opcode ? hex : "nn");
    }
    return {f.syntax, text, cycles};
}

// Every form of every row in one assembly, a line each; empty when the
// assembler did not give each line its statement.
std::vector<std::vector<FormBytes>> probe(engine::Cpu cpu, std::span<const OpEntry> rows)
{
    const std::span<const ClassForm> forms = description(cpu).forms;
    std::vector<std::pair<std::size_t, const ClassForm*>> lines;
    engine::Source source{"forms", true, {}};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const ClassForm& f : forms)
            if (f.op_class == rows[r].op_class) {
                lines.emplace_back(r, &f);
                source.text += std::string(" ") + rows[r].mnemonic + " " + f.sample + "\n";
            }
    Probe sinks;
    engine::assemble(cpu, std::span(&source, 1), sinks);
    if (sinks.cycles.size() != lines.size())
        return {};
    std::vector<std::vector<FormBytes>> out(rows.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        out[lines[i].first].push_back(shown(*lines[i].second, sinks.bytes[i], sinks.cycles[i]));
    return out;
}

}  // namespace

const std::vector<FormBytes>& instruction_forms(engine::Cpu cpu, const OpEntry& row)
{
    // The whole table at its first use, in one assembly; a row alone should
    // that ever fail.
    static std::map<engine::Cpu, std::vector<std::vector<FormBytes>>> tables;
    static std::map<std::pair<engine::Cpu, std::string>, std::vector<FormBytes>> alone;
    static const std::vector<FormBytes> none;
    if (row.op_class == CL_PSEUDO)
        return none;
    const std::span<const OpEntry> table = opcode_table(cpu);
    auto [at, fresh] = tables.try_emplace(cpu);
    if (fresh)
        at->second = probe(cpu, table);
    if (&row >= table.data() && &row < table.data() + table.size() && !at->second.empty())
        return at->second[static_cast<std::size_t>(&row - table.data())];
    const auto key = std::make_pair(cpu, std::string(row.mnemonic));
    if (const auto found = alone.find(key); found != alone.end())
        return found->second;
    std::vector<std::vector<FormBytes>> one = probe(cpu, std::span(&row, 1));
    return alone[key] = one.empty() ? std::vector<FormBytes>{} : std::move(one[0]);
}
