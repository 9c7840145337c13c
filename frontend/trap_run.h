// SPDX-License-Identifier: GPL-3.0-or-later
// The trap warnings of one run: the checks over the logical lines the
// assembler reads in pass 1, each as it reads it, and the statements whose
// bytes the location counter placed past $FFFF, as the assembler found them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/report.h"
#include "traps/traps.h"

class TrapRun {
public:
    TrapRun(engine::Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources);

    // Whether the checks want the lines of pass 1.
    bool wanted() const { return wanted_; }
    // Pass 1's bytes of a source as the assembler reads them, and each of
    // its logical lines (text without the newline) with the offset in those
    // bytes right after it and the number of pieces it was read in. A line
    // is checked as it comes, while the assembler holds its text.
    void bytes(int file, std::string_view bytes);
    void line(int file, std::string_view text, std::int64_t number, std::size_t end, std::size_t pieces);

    // A statement of pass 2 at line of file (text as the assembler read it)
    // whose bytes run past $FFFF, or, when after, placed at $0000 right
    // after a statement that ended at $FFFF.
    void wrapped(int file, std::int64_t line, std::string_view text, bool after);

    // Adds the warnings to the run's diagnostics: on a line where the
    // assembler reports an error, a note that says why instead.
    void add_to(std::vector<Diagnostic>& shown);

private:
    // What is kept of a source's bytes (not all of them: memory for a
    // whole source costs more than the checks save), and its checks.
    struct Source {
        explicit Source(engine::Cpu cpu) : check(cpu) {}
        std::string kept;  // the bytes from kept_at on
        std::size_t kept_at = 0;
        std::size_t total = 0;  // how many came so far
        std::size_t end = 0;    // where the last line given ended
        // The offsets of the last two line feeds.
        std::size_t feeds[2] = {std::string::npos, std::string::npos};
        std::string head;  // the first 252 bytes
        bool line_feed = false;
        bool carriage_return = false;
        SourceCheck check;
    };
    static void keep(Source& s, std::string_view bytes);

    const TrapSwitches& switches_;
    bool wanted_;
    std::vector<Source> sources_;
    std::vector<Diagnostic> wraps_;
};
