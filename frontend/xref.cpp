// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/xref.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string place(std::span<const std::string> files, int file, std::int64_t line)
{
    const std::string name = file >= 0 && static_cast<std::size_t>(file) < files.size()
                                 ? files[static_cast<std::size_t>(file)]
                                 : std::string("-");
    return name + ":" + std::to_string(line);
}

}  // namespace

std::string format_xref(std::span<const engine::Symbol> symbols, std::span<const engine::SymbolReference> references,
                        std::span<const engine::SymbolReference> calls, std::span<const std::string> files)
{
    // The references of each symbol, by the symbol's place in the sorted
    // list; kept in the order met, which is source order.
    std::vector<std::vector<const engine::SymbolReference*>> uses(symbols.size());
    for (const engine::SymbolReference& r : references) {
        const auto at = std::lower_bound(symbols.begin(), symbols.end(), r.name,
                                         [](const engine::Symbol& s, std::string_view n) { return s.name < n; });
        if (at != symbols.end() && at->name == r.name)
            uses[static_cast<std::size_t>(at - symbols.begin())].push_back(&r);
    }
    // The calls by name, the first of each name first, to look up in the loop.
    std::vector<const engine::SymbolReference*> by_name;
    for (const engine::SymbolReference& c : calls)
        by_name.push_back(&c);
    std::stable_sort(
        by_name.begin(), by_name.end(),
        [](const engine::SymbolReference* x, const engine::SymbolReference* y) { return x->name < y->name; });
    std::string out;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const engine::Symbol& s = symbols[i];
        char value[8];
        std::snprintf(value, sizeof value, "$%04X", static_cast<std::uint16_t>(s.value));
        out.append(s.name);
        out += ' ';
        out += value;
        out += ' ' + place(files, s.file, s.line);
        const auto call =
            std::lower_bound(by_name.begin(), by_name.end(), s.name,
                             [](const engine::SymbolReference* c, std::string_view n) { return c->name < n; });
        if (call != by_name.end() && (*call)->name == s.name)
            out += " (from " + place(files, (*call)->file, (*call)->line) + ')';
        // A line that refers to the symbol several times is one entry, with
        // its count: the references in source order keep such ones together.
        for (std::size_t j = 0; j < uses[i].size();) {
            const engine::SymbolReference* r = uses[i][j];
            std::size_t n = 1;
            while (j + n < uses[i].size() && uses[i][j + n]->file == r->file && uses[i][j + n]->line == r->line)
                ++n;
            out += ' ' + place(files, r->file, r->line);
            if (n > 1)
                out += '(' + std::to_string(n) + ')';
            j += n;
        }
        out += '\n';
    }
    return out;
}
