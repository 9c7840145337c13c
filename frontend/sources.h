// SPDX-License-Identifier: GPL-3.0-or-later
// The sources of one assembly: a regular file (or a name the assembler
// reports itself as unopenable) is read by the assembler by its name; any
// other source (standard input, a pipe, a device) can be read only once, so
// its text is read here and handed over, up to a bound.
#pragma once

#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/report.h"

struct Staged {
    std::vector<engine::Source> engine;  // as the engine takes them
    std::vector<SourceName> sources;     // as they are shown; text points into engine
};

// False, with the reason in failure, when a source that has to be read here
// cannot be, or is longer than the bound.
bool stage_sources(const std::vector<std::string>& typed, Staged& staged, std::string& failure);
