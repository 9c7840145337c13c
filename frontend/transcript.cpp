// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/transcript.h"

#include "frontend/output_line.h"

// Sorts the assembler's output lines into a Transcript and then picks the diagnostics to show.
// take_line must get the lines in the order they were printed: the first listing line sets
// pass2_ran, and from then on errors and warnings go to pass2 instead of pass1. final_diagnostics
// is for when the last line is in.
bool take_line(Transcript& t, std::string_view line, std::span<const std::string> names)
{
    const OutputLine o = read_output_line(line, names);
    switch (o.kind) {
    case LineKind::listing:
        if (t.pass2_ran)
            return true;
        // This first listing line is the marker's own, so it is not passed on as the user's.
        t.pass2_ran = true;
        return false;
    case LineKind::error:
    case LineKind::warning:
        (t.pass2_ran ? t.pass2 : t.pass1)
            .push_back({o.file - 1, o.number, o.kind == LineKind::error ? Severity::error : Severity::warning,
                        std::string(o.text)});
        return false;
    case LineKind::file_failure:
        t.failures.push_back({o.file - 1, 0, Severity::error, std::string(o.text)});
        return false;
    case LineKind::fatal:
        t.failures.push_back({-1, 0, Severity::error, std::string(o.text)});
        return false;
    case LineKind::error_count:
        t.counted = true;
        t.errors = o.number;
        return false;
    }
    return false;
}

std::vector<Diagnostic> final_diagnostics(const Transcript& t)
{
    std::vector<Diagnostic> all = t.pass2_ran ? t.pass2 : t.pass1;
    all.insert(all.end(), t.failures.begin(), t.failures.end());
    return all;
}
