// SPDX-License-Identifier: GPL-3.0-or-later
// The notes of the assembler's messages, as asm6801 gives them: each
// message's logical line cut from its source again, and, for a branch, the
// statement pass 2 placed there.
#include <algorithm>
#include <cstring>

#include "lsp/analysis.h"
#include "traps/notes.h"

namespace {

MessageLine facts(const Assembly& a, const Message& m, const char* text, std::span<const engine::Symbol> symbols)
{
    MessageLine line{a.program.cpu, text, symbols};
    const auto at = std::find_if(a.statements.begin(), a.statements.end(), [&m](const Placed& p) {
        return p.file == m.file && p.first_line <= m.line && m.line <= p.last_line;
    });
    if (at != a.statements.end() && a.pass2) {
        line.placed = true;
        line.address = at->address;
        line.size = at->size;
    }
    return line;
}

}  // namespace

void explain_messages(Assembly& a, std::span<const engine::Symbol> symbols)
{
    RunNotes notes;
    Message* first = nullptr;  // the line's first error, which takes the notes that follow from it
    for (Message& m : a.messages) {
        if (m.file < 0 || m.line == 0 || static_cast<std::size_t>(m.file) >= a.docs.size() ||
            m.severity == engine::Severity::fatal)
            continue;
        const bool error = m.severity == engine::Severity::error;
        if (notes.follows(m.file, m.line, error, m.text)) {
            m.follows = true;
            first->follow_ons.push_back(m.text);
            continue;
        }
        if (error && (first == nullptr || first->file != m.file || first->line != m.line))
            first = &m;
        const SourceMap& map = a.map(m.file);
        const SourceLine* line = map.line_of(m.line);
        if (line == nullptr)
            continue;
        char text[LINE_SIZE];
        cut_at(map.source(), *line, text);
        std::size_t n = std::strlen(text);
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
            text[--n] = '\0';
        const std::optional<MessageNote> note = notes.note(m.text, facts(a, m, text, symbols));
        if (!note)
            continue;
        m.column = note->column;
        m.length = note->length;
        m.note = note->note;
        m.fix = note->fix;
    }
}
