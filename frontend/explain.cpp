// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/explain.h"

#include <algorithm>

#include "traps/notes.h"

namespace {

MessageLine facts(const Diagnostic& d, engine::Cpu cpu, std::span<const engine::Symbol> symbols,
                  std::span<const Placement> placed)
{
    MessageLine line{cpu, d.text, symbols};
    const auto at = std::find_if(placed.begin(), placed.end(),
                                 [&d](const Placement& p) { return p.file == d.file && p.line == d.line; });
    if (at != placed.end()) {
        line.placed = true;
        line.address = at->address;
        line.size = at->size;
    }
    return line;
}

}  // namespace

void explain(std::vector<Diagnostic>& shown, engine::Cpu cpu, const engine::Result& result,
             std::span<const Placement> placed)
{
    RunNotes notes;
    for (Diagnostic& d : shown) {
        if (d.file < 0 || d.line == 0 || d.severity == Severity::note)
            continue;
        if (notes.follows(d.file, d.line, d.severity == Severity::error, d.message)) {
            d.severity = Severity::note;
            continue;
        }
        if (d.text.empty())
            continue;
        const std::optional<MessageNote> note = notes.note(d.message, facts(d, cpu, result.symbols(), placed));
        if (!note)
            continue;
        d.column = note->column;
        d.note = note->note;
        d.fix = note->fix;
    }
}
