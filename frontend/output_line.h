// SPDX-License-Identifier: GPL-3.0-or-later
// One line of what asm68hc11 or asm6301 prints on standard output, sorted
// into the listing, the diagnostics, and the run's last words.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class LineKind {
    listing,       // a listing line, or a continuation line of its bytes
    error,         // "file,12: text" or "12: text"
    warning,       // the same with "Warning --- " before the text
    file_failure,  // "as: can't open NAME" and the like: text is "can't open"
    fatal,         // any other line: a fatal message, printed just before the end
    error_count,   // "Errors: N", the last line of a run that was not cut short
};

struct OutputLine {
    LineKind kind;
    int file = -1;               // index into the names given; -1 when none
    long long number = 0;        // line number of a diagnostic, N of "Errors: N"
    std::string_view text = {};  // the message, without its prefixes
};

// names are the file names the assembler was given, in order. With one name
// the assembler prints no file name, so a diagnostic is taken as the first
// file's; with several, a diagnostic names one of them.
OutputLine read_output_line(std::string_view line, std::span<const std::string> names);
