// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-reference of a program, as asm6801 --xref writes it: one line
// per symbol, sorted by name in byte order as the map is: the name, the
// value as $XXXX, the definition FILE:LINE (with " (from FILE:LINE)", the
// call, for a label a macro's expansion defined), then each line that refers to
// it as FILE:LINE in source order, with (N) after it for N references on
// that line, separated by blanks. References are the symbol terms the
// evaluator read, so a name in a comment, a string or an ignored operand is
// none.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/engine.h"

// symbols as engine::assemble gives them (sorted by name), references as
// the engine reported them in pass 2, calls the labels of macro lines with
// the place of the call that expanded each, file names in the order of the
// sources.
std::string format_xref(std::span<const engine::Symbol> symbols, std::span<const engine::SymbolReference> references,
                        std::span<const engine::SymbolReference> calls, std::span<const std::string> files);
