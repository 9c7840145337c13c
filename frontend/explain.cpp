// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/explain.h"

#include <algorithm>

#include "traps/notes.h"

namespace {

// Looking for a likely name costs a pass over the symbols: the first few
// errors get one, as a reader only reads the first few.
constexpr int suggestions = 100;

MessageLine facts(const Diagnostic& d, engine::Cpu cpu, std::span<const engine::Symbol> symbols,
                  std::span<const Placement> placed, bool suggest)
{
    MessageLine line{cpu, d.text, symbols};
    line.suggest = suggest;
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
    int suggested = 0;
    const Diagnostic* first = nullptr;  // the first error of the line
    for (Diagnostic& d : shown) {
        if (d.file < 0 || d.line == 0 || d.severity == Severity::note)
            continue;
        if (first != nullptr && first->file == d.file && first->line == d.line) {
            if (d.severity == Severity::error && follows_from(first->message, d.message))
                d.severity = Severity::note;
        } else if (d.severity == Severity::error) {
            first = &d;
        }
        if (d.text.empty() || d.severity == Severity::note)
            continue;
        const std::optional<MessageNote> note =
            message_note(d.message, facts(d, cpu, result.symbols(), placed, suggested < suggestions));
        if (!note)
            continue;
        suggested += note->note.find("did you mean") != std::string::npos;
        d.column = note->column;
        d.note = note->note;
        d.fix = note->fix;
    }
}
