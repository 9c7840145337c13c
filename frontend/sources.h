// SPDX-License-Identifier: GPL-3.0-or-later
// The files the assembler is given: the generated marker first, then the
// user's sources by absolute path, since the assembler runs in the work
// directory. A source that cannot be read twice (standard input, a pipe) or
// whose name would split a diagnostic line (a newline in it) is copied into
// the work directory first.
#pragma once

#include <string>
#include <vector>

#include "frontend/report.h"

struct Staged {
    std::vector<std::string> names;  // for the assembler, the marker first
    std::vector<SourceName> sources; // the user's, in order
};

// listing: the user's listing is wanted. False, with the reason in failure,
// when the marker cannot be written or a source that has to be copied
// cannot be.
bool stage_sources(const std::vector<std::string>& typed, const std::string& dir, bool listing,
                   Staged& staged, std::string& failure);
