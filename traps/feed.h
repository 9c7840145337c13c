// SPDX-License-Identifier: GPL-3.0-or-later
// The trap checks of one assembly's sources, fed by the engine: each
// source's bytes and logical lines as the assembler reads them in pass 1,
// each line checked as it comes. asm6801 and the language server feed them
// from their sinks alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "traps/traps.h"

class TrapFeed {
public:
    TrapFeed(engine::Cpu cpu, std::size_t sources);
    // What the engine's source_bytes and line sinks hand over; lines of
    // pass 1 read from a source itself (not from an include or a macro)
    // are checked, the others passed over.
    void bytes(int file, std::string_view bytes);
    void line(const engine::LogicalLine& line);
    // Once the assembly is done: the traps of each source, by index.
    std::vector<SourceTraps> finish();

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
    std::vector<Source> sources_;
};
