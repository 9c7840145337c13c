// SPDX-License-Identifier: GPL-3.0-or-later
// The trap warnings of one run: the checks over each source, and the
// statements whose bytes run past $FFFF, read from the assembler's listing.
#pragma once

#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/report.h"
#include "frontend/traps.h"

class TrapRun {
public:
    // Checks every source the assembler is given (not the marker), in a
    // thread of its own while the assembler runs; with labels, the same
    // reading finds the labels of the sources for a symbol map.
    TrapRun(Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources, bool labels = false);
    ~TrapRun();
    TrapRun(const TrapRun&) = delete;
    TrapRun& operator=(const TrapRun&) = delete;

    // Each line of the user's listing, in order.
    void listing_line(std::string_view line);

    // Whether a run that made no listing needs relist_if_wrapped.
    bool relists() const { return wrap_checked_; }
    // For a run that made no listing: when its object code (mout) may hold
    // a statement that passes $FFFF, runs program again on the same files
    // (names, the marker first) in dir, with a listing, to find it.
    void relist_if_wrapped(std::string_view mout, const std::string& program, std::vector<std::string> names,
                           const std::string& dir);

    // Waits for the labels of every source: found[i] holds those of source
    // i, in line order. False, with the reason in failure, when a source
    // could not be read. Called once, when the labels were asked for.
    bool labels(std::vector<std::vector<SourceLabel>>& found, std::string& failure);

    // Adds the warnings to the run's diagnostics: on a line where the
    // assembler reports an error, a note that says why instead.
    void add_to(std::vector<Diagnostic>& shown);

private:
    struct Listed {
        int file;
        LineRun lines;
        bool after_gap;  // lines that are not listed come before it
    };
    void check_sources(Cpu cpu);
    void end_statement();

    const TrapSwitches& switches_;
    const bool wrap_checked_;  // address-wrap is on: the listing is read
    std::span<const SourceName> sources_;
    std::vector<Diagnostic> found_;
    std::vector<Listed> listed_;  // the lines pass 2 lists, all files in order
    std::size_t listed_lines_ = 0;
    // The statement being read from the listing: its address and bytes.
    std::size_t statements_ = 0;
    long address_ = -1;
    int bytes_ = 0;
    static constexpr std::size_t none = SIZE_MAX;
    std::size_t top_ = none;  // the last statement with bytes, when they ended at $FFFF
    struct Wrap {
        std::size_t statement;
        std::size_t after;  // none, or the statement whose bytes ended at $FFFF before its bytes at $0000
    };
    std::vector<Wrap> wrapped_;
    bool want_labels_;
    std::vector<std::vector<SourceLabel>> labels_;  // written by the checker until labels_read_ is ready
    std::string label_failure_;                     // the same
    std::promise<void> labels_read_;
    std::thread checker_;  // the only writer of found_ and listed_ until joined
};
