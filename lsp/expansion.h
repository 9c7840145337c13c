// SPDX-License-Identifier: GPL-3.0-or-later
// The expansion of a macro call in the last assembly, for the hover.
#pragma once

#include <cstdint>
#include <string>

#include "lsp/analysis.h"

// The lines that the call on assembler line `line` of file expanded to in
// pass 2, each with what it placed, as Markdown.
std::string expansion_text(const Assembly& a, const Defined& macro, int file, std::int64_t line);
