// SPDX-License-Identifier: GPL-3.0-or-later
// What a macro call expands to, as the hover shows it: each line of the
// last assembly's expansion of that call with its address, bytes and cycles.
#include "lsp/expansion.h"

#include <algorithm>
#include <cstdio>

namespace {

bool made_by(const Expanded& e, int file, std::int64_t line)
{
    return std::any_of(e.chain.begin(), e.chain.end(), [&](const Expanded::Step& s) {
        return s.kind == engine::Step::Kind::macro && s.file == file && s.line == line;
    });
}

// One line of the table: address, up to four bytes, cycles, then the text.
std::string row(const Assembly& a, const Expanded& e, std::uint32_t& bytes, int& cycles)
{
    char head[40] = "";
    std::string hex;
    if (e.statement >= 0) {
        const Placed& p = a.statements[static_cast<std::size_t>(e.statement)];
        bytes += p.size;
        cycles += p.cycles;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(p.listed, 4); ++i) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X ", a.bytes[p.first_byte + i]);
            hex += b;
        }
        if (p.size > 4)
            hex += "...";
        if (p.size > 0 || p.cycles > 0)
            std::snprintf(head, sizeof head, "$%04X %-12s %2d  ", p.address, hex.c_str(), p.cycles);
    }
    if (head[0] == '\0')
        std::snprintf(head, sizeof head, "%-22s", "");
    return head + e.text + "\n";
}

}  // namespace

std::string expansion_text(const Assembly& a, const Defined& macro, int file, std::int64_t line)
{
    const std::string title = "macro `" + macro.name + "`";
    if (!a.pass2)
        return title + ": the expansion is not known (an error in pass 1 stopped the assembly before pass 2)";
    // The first expansion of this call: a call in a macro's body expands
    // once per expansion of that body, and the first stands for them all,
    // with their count.
    auto at =
        std::find_if(a.expanded.begin(), a.expanded.end(), [&](const Expanded& e) { return made_by(e, file, line); });
    if (at == a.expanded.end())
        return title + ": this call expands to no line";
    std::string table;
    std::uint32_t bytes = 0;
    int cycles = 0;
    const auto first = at;
    for (; at != a.expanded.end() && made_by(*at, file, line); ++at)
        table += row(a, *at, bytes, cycles);
    // Each expansion of the call begins with the first line of the body,
    // read at the same depth.
    const auto count = std::count_if(first, a.expanded.end(), [&](const Expanded& e) {
        return e.file == first->file && e.line == first->line && e.chain.size() == first->chain.size() &&
               made_by(e, file, line);
    });
    const std::string of = count > 1 ? " (the first of its " + std::to_string(count) + " expansions)" : "";
    return title + " expands to " + std::to_string(bytes) + " bytes, " + std::to_string(cycles) + " cycles" + of +
           ":\n\n```\n" + table + "```";
}
