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
#include "traps/feed.h"
#include "traps/traps.h"

class TrapRun {
public:
    TrapRun(engine::Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources);

    // Whether the checks want the lines of pass 1.
    bool wanted() const { return wanted_; }
    // Whether the warning of a statement past $FFFF is on.
    bool wraps_wanted() const { return switches_.on(Warning::address_wrap); }
    // The checks, fed from the engine's sinks.
    TrapFeed& feed() { return feed_; }

    // A statement of pass 2 at line of file (text as the assembler read it)
    // whose bytes run past $FFFF, or, when after, placed at $0000 right
    // after a statement that ended at $FFFF.
    void wrapped(int file, std::int64_t line, std::string_view text, bool after);

    // Adds the warnings to the run's diagnostics, once the assembly is done
    // and before another starts (the checks of values that waited for its
    // symbols made then, from its table): on a
    // line where the assembler reports an error, a note that says why
    // instead.
    void add_to(std::vector<Diagnostic>& shown);

private:
    const TrapSwitches& switches_;
    bool wanted_;
    engine::Cpu cpu_;
    TrapFeed feed_;
    std::vector<Diagnostic> wraps_;
};
