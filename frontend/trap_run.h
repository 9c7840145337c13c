// SPDX-License-Identifier: GPL-3.0-or-later
// The trap warnings of one run: the checks over each source, on a thread of
// their own while the assembler runs, and the statements whose bytes the
// location counter placed past $FFFF, as the assembler found them.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/report.h"
#include "frontend/traps.h"

class TrapRun {
public:
    TrapRun(Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources);
    ~TrapRun();
    TrapRun(const TrapRun&) = delete;
    TrapRun& operator=(const TrapRun&) = delete;

    // A statement of pass 2 at line of file (text as the assembler read it)
    // whose bytes run past $FFFF, or, when after, placed at $0000 right
    // after a statement that ended at $FFFF.
    void wrapped(int file, std::int64_t line, std::string_view text, bool after);

    // Adds the warnings to the run's diagnostics: on a line where the
    // assembler reports an error, a note that says why instead.
    void add_to(std::vector<Diagnostic>& shown);

private:
    void check_sources(Cpu cpu);

    const TrapSwitches& switches_;
    std::span<const SourceName> sources_;
    std::vector<Diagnostic> found_;  // the checker's, until joined
    std::vector<Diagnostic> wraps_;  // the caller's
    std::exception_ptr failed_;  // what ended the checker early
    std::thread checker_;
};
