// SPDX-License-Identifier: GPL-3.0-or-later
// The trap warnings of one run: the checks over the logical lines the
// assembler reads in pass 1, and the statements whose bytes the location
// counter placed past $FFFF, as the assembler found them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/report.h"
#include "frontend/traps.h"

class TrapRun {
public:
    TrapRun(Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources);

    // Whether the checks want the lines of pass 1.
    bool wanted() const { return wanted_; }
    // Pass 1's bytes of a source as the assembler reads them, and each of
    // its logical lines (text without the newline, the byte after it
    // readable) with the offset in those bytes right after it.
    void bytes(int file, std::string_view bytes);
    void line(int file, std::string_view text, std::int64_t number, std::size_t end);

    // A statement of pass 2 at line of file (text as the assembler read it)
    // whose bytes run past $FFFF, or, when after, placed at $0000 right
    // after a statement that ended at $FFFF.
    void wrapped(int file, std::int64_t line, std::string_view text, bool after);

    // Adds the warnings to the run's diagnostics: on a line where the
    // assembler reports an error, a note that says why instead.
    void add_to(std::vector<Diagnostic>& shown);

private:
    struct Source {
        std::string bytes;
        SourceCheck check;
    };

    const TrapSwitches& switches_;
    bool wanted_;
    std::vector<Source> sources_;
    std::vector<Diagnostic> wraps_;
};
