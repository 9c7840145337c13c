// SPDX-License-Identifier: GPL-3.0-or-later
#include "traps/feed.h"

#include <algorithm>

TrapFeed::TrapFeed(engine::Cpu cpu, std::size_t sources, checks::TableValue table)
    : cpu_(cpu), table_(table), sources_(sources, Source(cpu, table)), chains_(sources)
{
}

TrapFeed::Source::Source(engine::Cpu cpu, checks::TableValue table) : check(cpu) { check.take_values(table); }

// An included file is a source from its first byte or line on.
TrapFeed::Source& TrapFeed::grow(std::size_t at)
{
    sources_.resize(at + 1, Source(cpu_, table_));
    chains_.resize(at + 1);
    return sources_[at];
}

void TrapFeed::bytes(int file, std::string_view bytes)
{
    if (file >= 0)
        keep(source(file), bytes);
}

// Kept: the bytes from the end of the last line given, or from the start
// of the line before the last physical one if that is earlier, which is
// what the raw checks of a line and of the source's end read.
void TrapFeed::keep(Source& s, std::string_view bytes)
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

std::vector<TrapStep> steps_of(std::span<const engine::Step> chain)
{
    std::vector<TrapStep> steps;
    for (const engine::Step& s : chain)
        steps.push_back({s.kind, s.file, s.line, s.column, std::string(s.name)});
    return steps;
}

void TrapFeed::line(const engine::LogicalLine& l)
{
    if (l.pass != 1 || l.file < 0)
        return;
    if (l.expanded) {
        if (l.assembled)
            expanded(l);
        return;
    }
    Source& s = source(l.file);
    // A file included again is read again from its first line: its lines
    // were checked at the first include, whose note they keep.
    s.reread = s.reread || l.line <= s.last;
    if (s.reread)
        return;
    s.last = l.line;
    auto& chain = chains_[static_cast<std::size_t>(l.file)];
    if (chain.empty() && !l.chain.empty())
        chain = steps_of(l.chain);
    std::string_view raw;
    if (l.pieces.size() > 1 && s.kept_at <= s.end && s.end <= l.end && l.end <= s.total)
        raw = std::string_view(s.kept).substr(s.end - s.kept_at, l.end - s.end);
    if (l.assembled)
        s.check.line(l.text, l.line, l.end, raw, l.parse);
    else
        s.check.skip(l.line, l.end);
    s.end = l.end;
}

// A body's line is checked at each expansion (its text, and the values
// known, may differ); each of its traps is told once.
void TrapFeed::expanded(const engine::LogicalLine& l)
{
    const Source& s = source(l.file);
    bool waits = false;
    for (Trap& t : s.check.expanded(l.text, l.line, waits, l.parse)) {
        if (drawn_.emplace(l.file, l.line, t.column, std::string(t.name) + '\n' + t.message).second)
            expanded_.emplace_back(l.file, FileTrap{l.line, std::move(t), std::string(l.text), steps_of(l.chain)});
    }
    // A text waits once; no name holds a newline, so the key is no trap's.
    if (waits && drawn_.emplace(l.file, l.line, 0, '\n' + std::string(l.text)).second)
        waiting_.emplace_back(l.file, WaitingLine{l.line, std::string(l.text), steps_of(l.chain)});
}

std::vector<SourceTraps> TrapFeed::finish()
{
    std::vector<SourceTraps> traps;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        Source& s = sources_[i];
        traps.push_back(s.check.finish(SourceCheck::End{s.kept, s.kept_at, s.head, s.line_feed, s.carriage_return}));
        for (FileTrap& t : traps.back().traps)
            t.chain = chains_[i];
    }
    for (auto& [file, t] : expanded_)
        traps[static_cast<std::size_t>(file)].traps.push_back(std::move(t));
    for (auto& [file, w] : waiting_)
        traps[static_cast<std::size_t>(file)].waiting.push_back(std::move(w));
    for (SourceTraps& source : traps)
        std::stable_sort(source.traps.begin(), source.traps.end(),
                         [](const FileTrap& a, const FileTrap& b) { return a.line < b.line; });
    sources_.clear();
    chains_.clear();
    expanded_.clear();
    waiting_.clear();
    drawn_.clear();
    return traps;
}
