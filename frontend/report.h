// SPDX-License-Identifier: GPL-3.0-or-later
// Diagnostics on standard error, in the form compilers use, in source order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "traps/traps.h"

enum class Severity { error, warning, note };

// A note after a message: where an include or a macro call led to its
// line. included, when not empty, names the file that line included: the
// note reads "INCLUDED: note: included from FILE:LINE".
struct Note {
    int file;
    long long line;
    int column;
    std::string message;
    std::string included;
};

// The way to a message's line (engine::Step or TrapStep, outermost first),
// as notes after it: innermost first, as compilers tell it.
template <typename Steps>
std::vector<Note> chain_notes(const Steps& chain)
{
    std::vector<Note> notes;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        using Kind = engine::Step::Kind;
        switch (step->kind) {
        case Kind::macro:
            notes.push_back({step->file,
                             step->line,
                             step->column,
                             "in the expansion of macro '" + std::string(step->name) + "' called here",
                             {}});
            break;
        case Kind::rept: notes.push_back({step->file, step->line, 0, "in a repetition of the rept here", {}}); break;
        case Kind::include: notes.push_back({step->file, step->line, 0, "", std::string(step->name)}); break;
        }
    }
    return notes;
}

struct Diagnostic {
    int file;        // index of the source; -1 for a message about the whole run
    long long line;  // 0 for a message about the whole file ("can't open")
    Severity severity;
    std::string message;
    // A warning about a trap also has the column it points at, its name
    // (shown as [-WNAME]), a note with the fix, and the line as read.
    int column = 0;
    const char* name = nullptr;
    std::string note = {};
    std::string text = {};
    std::optional<Fix> fix = {};  // the note's spelling as an edit of text
    std::vector<Note> notes = {};
};

struct SourceName {
    std::string shown;                  // as the user typed it
    std::string path;                   // where its text can be read
    const std::string* text = nullptr;  // or its text, read once already
};

// Prints "FILE:LINE: error: MESSAGE" (or warning), each followed by its
// source line unless quiet; one with a column as "FILE:LINE:COLUMN:
// warning: MESSAGE [-WNAME]" (or note), its line with a caret under the
// column, and "FILE:LINE:COLUMN: note: NOTE"; messages about a whole file or the whole run as
// "asm6801: error: ...". Sorted by file and line; messages of one line keep
// their order, and those about the run come last.
void report(std::vector<Diagnostic> diagnostics, std::span<const SourceName> files, bool quiet);

// "asm6801: error: MESSAGE" at once, for failures of the front end itself.
void report_failure(const std::string& message);
