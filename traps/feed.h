// SPDX-License-Identifier: GPL-3.0-or-later
// The trap checks of one assembly's sources, fed by the engine: each
// source's bytes and logical lines as the assembler reads them in pass 1,
// each line checked as it comes. asm6801 and the language server feed them
// from their sinks alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "traps/traps.h"

class TrapFeed {
public:
    // table: engine::defined_value, where the checks find the value of a
    // name the lines above defined; only names defined later wait for the
    // whole table.
    TrapFeed(engine::Cpu cpu, std::size_t sources, checks::TableValue table);
    // What the engine's source_bytes and line sinks hand over; the lines
    // of pass 1 are checked, an included file's as its own source's and an
    // expansion's as expanded, a trap of a body's line reported once per
    // message, with the chain of the first expansion that drew it.
    void bytes(int file, std::string_view bytes);
    void line(const engine::LogicalLine& line);
    // Once the assembly is done: the traps of each source, by index.
    std::vector<SourceTraps> finish();

private:
    // What is kept of a source's bytes (not all of them: memory for a
    // whole source costs more than the checks save), and its checks.
    struct Source {
        Source(engine::Cpu cpu, checks::TableValue table);
        std::string kept;  // the bytes from kept_at on
        std::size_t kept_at = 0;
        std::size_t total = 0;  // how many came so far
        std::size_t end = 0;    // where the last line given ended
        // The offsets of the last two line feeds.
        std::size_t feeds[2] = {std::string::npos, std::string::npos};
        std::string head;  // the first 252 bytes
        bool line_feed = false;
        bool carriage_return = false;
        std::int64_t last = 0;  // the number of the last line given
        bool reread = false;    // an included file read once more
        SourceCheck check;
    };
    static void keep(Source& s, std::string_view bytes);
    Source& source(int file)
    {
        const auto at = static_cast<std::size_t>(file);
        return at < sources_.size() ? sources_[at] : grow(at);
    }
    Source& grow(std::size_t at);
    void expanded(const engine::LogicalLine& line);
    engine::Cpu cpu_;
    checks::TableValue table_;
    std::vector<Source> sources_;
    std::vector<std::vector<TrapStep>> chains_;                        // of each source's lines, by index
    std::vector<std::pair<int, FileTrap>> expanded_;                   // by source index
    std::vector<std::pair<int, WaitingLine>> waiting_;                 // of expanded lines
    std::set<std::tuple<int, std::int64_t, int, std::string>> drawn_;  // file, line, column, name and message
};
