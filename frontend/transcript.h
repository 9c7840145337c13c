// SPDX-License-Identifier: GPL-3.0-or-later
// What one run of the assembler reported, read from its standard output line
// by line. The first file it is given is a generated one holding a single
// comment line: its listing line is the first line pass 2 prints, so it marks
// where pass 1's messages end.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/report.h"

struct Transcript {
    std::vector<Diagnostic> pass1;     // errors and warnings before the marker
    std::vector<Diagnostic> pass2;     // after it
    std::vector<Diagnostic> failures;  // unopenable files, fatal messages
    bool pass2_ran = false;
    bool counted = false;              // "Errors: N" was printed
    long long errors = 0;              // its N
};

// Takes one line (without its newline). names are the files the assembler
// was given, the marker first; diagnostics carry the index of the user's
// file, which is one less. True when the line belongs to the user's listing.
bool take_line(Transcript& t, std::string_view line, std::span<const std::string> names);

// The diagnostics to show: pass 2's when it ran (a pass-1 warning may come
// from a forward reference that was still 0), else pass 1's; failures too.
std::vector<Diagnostic> final_diagnostics(const Transcript& t);
