// SPDX-License-Identifier: GPL-3.0-or-later
#include "traps/feed.h"

#include <algorithm>

TrapFeed::TrapFeed(engine::Cpu cpu, std::size_t sources) : sources_(sources, Source(cpu)) {}

void TrapFeed::bytes(int file, std::string_view bytes)
{
    if (file >= 0 && static_cast<std::size_t>(file) < sources_.size())
        keep(sources_[static_cast<std::size_t>(file)], bytes);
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

void TrapFeed::line(const engine::LogicalLine& l)
{
    if (l.pass != 1 || !l.chain.empty() || l.file < 0 || static_cast<std::size_t>(l.file) >= sources_.size())
        return;
    Source& s = sources_[static_cast<std::size_t>(l.file)];
    std::string_view raw;
    if (l.pieces.size() > 1 && s.kept_at <= s.end && s.end <= l.end && l.end <= s.total)
        raw = std::string_view(s.kept).substr(s.end - s.kept_at, l.end - s.end);
    if (l.assembled)
        s.check.line(l.text, l.line, l.end, raw);
    else
        s.check.skip(l.line, l.end);
    s.end = l.end;
}

std::vector<SourceTraps> TrapFeed::finish()
{
    std::vector<SourceTraps> traps;
    for (Source& s : sources_)
        traps.push_back(s.check.finish(SourceCheck::End{s.kept, s.kept_at, s.head, s.line_feed, s.carriage_return}));
    sources_.clear();
    return traps;
}
