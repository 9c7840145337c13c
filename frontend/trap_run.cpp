// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/trap_run.h"

#include <string>
#include <utility>

#include "core/split.h"

TrapRun::TrapRun(Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources)
    : switches_(switches), wanted_(switches.any())
{
    if (wanted_)
        sources_.assign(sources.size(), Source{{}, SourceCheck(cpu)});
}

void TrapRun::bytes(int file, std::string_view bytes)
{
    if (file >= 0 && static_cast<std::size_t>(file) < sources_.size())
        sources_[static_cast<std::size_t>(file)].bytes.append(bytes);
}

void TrapRun::line(int file, std::string_view text, std::int64_t number, std::size_t end)
{
    if (file < 0 || static_cast<std::size_t>(file) >= sources_.size())
        return;
    Source& s = sources_[static_cast<std::size_t>(file)];
    s.check.line(s.bytes, text, number, end);
}

void TrapRun::wrapped(int file, std::int64_t line, std::string_view text, bool after)
{
    if (!switches_.on("address-wrap"))
        return;
    const std::string copy(text);
    Fields f;
    const int column = split_line(copy.c_str(), f) && !f.op.empty() ? static_cast<int>(f.op.data() - copy.c_str()) + 1 : 1;
    const char* message = after ? "the location counter passed $FFFF before this statement: its "
                                  "bytes are placed at $0000"
                                : "the bytes of this statement run past $FFFF: the location counter "
                                  "wraps to $0000";
    wraps_.push_back(Diagnostic{file, line, Severity::warning, message, column, "address-wrap",
                                "place the code with org so that it ends at $FFFF", copy});
}

void TrapRun::add_to(std::vector<Diagnostic>& shown)
{
    std::vector<Diagnostic> found;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        SourceTraps traps = sources_[i].check.finish(sources_[i].bytes);
        for (FileTrap& t : traps.traps)
            if (switches_.on(t.trap.name))
                found.push_back(Diagnostic{static_cast<int>(i), t.line, Severity::warning, std::move(t.trap.message),
                                           t.trap.column, t.trap.name, std::move(t.trap.note), std::move(t.text)});
    }
    sources_.clear();
    found.insert(found.end(), wraps_.begin(), wraps_.end());
    wraps_.clear();
    for (Diagnostic& d : found) {
        for (const Diagnostic& s : shown)
            if (s.severity == Severity::error && s.file == d.file && s.line == d.line)
                d.severity = Severity::note;
        shown.push_back(std::move(d));
    }
}
