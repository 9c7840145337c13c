// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/trap_run.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

TrapRun::TrapRun(engine::Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources)
    : switches_(switches), wanted_(switches.any()), cpu_(cpu),
      feed_(cpu, wanted_ ? sources.size() : 0, engine::defined_value)
{
}

void TrapRun::wrapped(int file, std::int64_t line, std::string_view text, bool after)
{
    if (!switches_.on(Warning::address_wrap))
        return;
    Trap t = wrap_trap(text, after);
    wraps_.push_back(Diagnostic{file, line, Severity::warning, std::move(t.message), t.column, t.name,
                                std::move(t.note), std::string(text)});
}

void TrapRun::add_to(std::vector<Diagnostic>& shown)
{
    std::vector<Diagnostic> found;
    std::vector<SourceTraps> sources = feed_.finish();
    if (waits_for_values(sources))
        check_values(sources, cpu_, engine::defined_value);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        for (FileTrap& t : sources[i].traps)
            if (switches_.on(t.trap.name))
                found.push_back(Diagnostic{static_cast<int>(i), t.line, Severity::warning, std::move(t.trap.message),
                                           t.trap.column, t.trap.name, std::move(t.trap.note), std::move(t.text),
                                           std::move(t.trap.fix), chain_notes(t.chain)});
    }
    found.insert(found.end(), wraps_.begin(), wraps_.end());
    wraps_.clear();
    // A warning on a line that has an error is a note of it.
    std::set<std::pair<int, std::int64_t>> erring;
    for (const Diagnostic& s : shown)
        if (s.severity == Severity::error)
            erring.emplace(s.file, s.line);
    for (Diagnostic& d : found) {
        if (erring.contains({d.file, d.line}))
            d.severity = Severity::note;
        shown.push_back(std::move(d));
    }
}
