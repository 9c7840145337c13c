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
    std::string out;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const engine::Symbol& s = symbols[i];
        char value[8];
        std::snprintf(value, sizeof value, "$%04X", static_cast<std::uint16_t>(s.value));
        out.append(s.name);
        out += ' ';
        out += value;
        out += ' ' + place(files, s.file, s.line);
        const auto call = std::find_if(calls.begin(), calls.end(),
                                       [&](const engine::SymbolReference& c) { return c.name == s.name; });
        if (call != calls.end())
            out += " (from " + place(files, call->file, call->line) + ')';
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
