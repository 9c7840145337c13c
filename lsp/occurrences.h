// SPDX-License-Identifier: GPL-3.0-or-later
// Where a symbol's name is written in the sources of a program: a name read
// in a macro's expansion is written in the body's line, or in the call's
// argument that the expansion pasted there.
#pragma once

#include <cstddef>
#include <vector>

#include "lsp/analysis.h"

struct Occurrence {
    int file;
    std::size_t offset;  // in the document
};

struct Occurrences {
    std::vector<Occurrence> places;  // each once: the definition first, when written
    // Names read or defined where no source writes the name whole (made by
    // \@, or an argument passed on from an outer call).
    std::size_t unplaced = 0;
    // The expanded lines that hold the name, each once, with how many times.
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> pasted;
};

Occurrences occurrences_of(const Assembly& a, const Defined& d);

// The innermost call that led to an expanded line, or null for a rept's.
const Expanded::Step* innermost_call(const Expanded& e);
