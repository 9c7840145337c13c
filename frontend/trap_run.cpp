// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/trap_run.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/split.h"

TrapRun::TrapRun(engine::Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources)
    : switches_(switches), wanted_(switches.any())
{
    if (wanted_)
        sources_.assign(sources.size(), Source(cpu));
}

void TrapRun::bytes(int file, std::string_view bytes)
{
    if (file >= 0 && static_cast<std::size_t>(file) < sources_.size())
        keep(sources_[static_cast<std::size_t>(file)], bytes);
}

// Kept: the bytes from the end of the last line given, or from the start
// of the line before the last physical one if that is earlier, which is
// what the raw checks of a line and of the source's end read.
void TrapRun::keep(Source& s, std::string_view bytes)
{
    constexpr std::size_t none = std::string::npos;
    if (s.head.size() < 252)
        s.head.append(bytes.substr(0, 252 - s.head.size()));
    s.carriage_return = s.carriage_return || bytes.find('\r') != none;
    if (const std::size_t last = bytes.rfind('\n'); last != none) {
        const std::size_t before = last == 0 ? none : bytes.rfind('\n', last - 1);
        s.feeds[0] = before != none ? s.total + before : s.feeds[1];
        s.feeds[1] = s.total + last;
        s.line_feed = true;
    }
    s.total += bytes.size();
    const std::size_t from = std::min(s.end, s.feeds[0] == none ? 0 : s.feeds[0] + 1);
    if (from > s.kept_at && from - s.kept_at >= s.kept.size() / 2) {
        s.kept.erase(0, from - s.kept_at);
        s.kept_at = from;
    }
    s.kept.append(bytes);
}

void TrapRun::line(int file, std::string_view text, std::int64_t number, std::size_t end, std::size_t pieces)
{
    if (file < 0 || static_cast<std::size_t>(file) >= sources_.size())
        return;
    Source& s = sources_[static_cast<std::size_t>(file)];
    std::string_view raw;
    if (pieces > 1 && s.kept_at <= s.end && s.end <= end && end <= s.total)
        raw = std::string_view(s.kept).substr(s.end - s.kept_at, end - s.end);
    s.check.line(text, number, end, raw);
    s.end = end;
}

void TrapRun::wrapped(int file, std::int64_t line, std::string_view text, bool after)
{
    if (!switches_.on("address-wrap"))
        return;
    const std::string copy(text);
    Fields f;
    const int column =
        split_line(copy.c_str(), f) && !f.op.empty() ? static_cast<int>(f.op.data() - copy.c_str()) + 1 : 1;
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
        const Source& s = sources_[i];
        SourceTraps traps =
            sources_[i].check.finish(SourceCheck::End{s.kept, s.kept_at, s.head, s.line_feed, s.carriage_return});
        for (FileTrap& t : traps.traps)
            if (switches_.on(t.trap.name))
                found.push_back(Diagnostic{static_cast<int>(i), t.line, Severity::warning, std::move(t.trap.message),
                                           t.trap.column, t.trap.name, std::move(t.trap.note), std::move(t.text),
                                           std::move(t.trap.fix)});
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
