// SPDX-License-Identifier: GPL-3.0-or-later
// The symbols of a program: where each is defined, found with the core's
// own line splitter, and its value, read from a second run of the assembler
// over the same sources followed by one fdb per symbol.
#pragma once

#include <span>
#include <string>
#include <thread>
#include <vector>

#include "frontend/report.h"
#include "frontend/symmap.h"
#include "frontend/trap_run.h"

// The second run goes on beside the real one, in threads of its own and in
// a directory of its own inside the work directory, and starts with it, so
// that it takes little more time than the real run. Its result counts only
// when the real run was clean.
class SymbolRun {
public:
    // program is the assembler; scan reads the user's files for their
    // labels, and paths are the names the assembler reads them by.
    SymbolRun(const std::string& program, TrapRun& scan, std::span<const std::string> paths, const std::string& dir);
    ~SymbolRun();
    SymbolRun(const SymbolRun&) = delete;
    SymbolRun& operator=(const SymbolRun&) = delete;

    // Waits for the run. The symbols come sorted by name, with their values;
    // the warnings about names left out are added to warnings. False, with
    // the reason in failure, when the values could not be read.
    bool finish(std::vector<MapSymbol>& symbols, std::vector<Diagnostic>& warnings, std::string& failure);

private:
    void run();
    void write_values(int fd);

    std::string program_;
    TrapRun& scan_;
    std::vector<std::string> args_;  // the assembler's files: listing off, the sources, the fdb source
    std::string run_dir_;
    std::string err_path_;
    std::vector<MapSymbol> symbols_;   // written by the writer thread until it is joined
    std::vector<std::uint32_t> order_;  // the same: the symbols' order by name
    std::vector<Diagnostic> warnings_;  // the same
    std::string writer_failure_;        // the same
    std::string failure_;
    bool ok_ = false;
    std::thread thread_;
};
