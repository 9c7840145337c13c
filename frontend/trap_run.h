// SPDX-License-Identifier: GPL-3.0-or-later
// The trap warnings of one run: the checks over the logical lines the
// assembler reads in pass 1, on a thread of their own while it goes on, and
// the statements whose bytes the location counter placed past $FFFF, as the
// assembler found them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/report.h"
#include "traps/traps.h"

class TrapRun {
public:
    TrapRun(engine::Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources);
    ~TrapRun();
    TrapRun(const TrapRun&) = delete;
    TrapRun& operator=(const TrapRun&) = delete;

    // Whether the checks want the lines of pass 1.
    bool wanted() const { return wanted_; }
    // Pass 1's bytes of a source as the assembler reads them, and each of
    // its logical lines (text without the newline) with the offset in those
    // bytes right after it and the number of pieces it was read in.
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
    // Lines handed to the checker together, so that it wakes seldom: each
    // text, and the raw bytes of a line read in several pieces, lie in text
    // and are followed there by a NUL.
    struct Item {
        int file;
        std::int64_t number;
        std::size_t end;
        std::size_t text_at, text_size;
        std::size_t raw_at, raw_size;
    };
    struct Batch {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        std::size_t room = 0;
        std::vector<Item> items;
    };
    // What the caller keeps of a source's bytes (not all of them: memory
    // for a whole source costs more than the checks save), and the
    // checker's state.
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
        SourceCheck check;  // the checker's
    };
    static void keep(Source& s, std::string_view bytes);

    // Copies text into the batch, a NUL after it; where it lies there.
    std::size_t put(std::string_view text);
    void new_batch();
    void hand_over();
    void check_batches();
    void check(const Batch& batch);
    void stop();

    const TrapSwitches& switches_;
    bool wanted_;
    std::vector<Source> sources_;
    Batch filling_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Batch> queue_;    // under mutex_
    std::vector<Batch> spare_;   // under mutex_: checked, to be filled again
    bool done_ = false;          // under mutex_
    std::exception_ptr failed_;  // what ended the checker early
    std::thread checker_;
    std::vector<Diagnostic> wraps_;  // the caller's
};
