// SPDX-License-Identifier: GPL-3.0-or-later
// The lines no check can warn of, told from the assembler's own parse at a
// glance: most lines of a program are a plain mnemonic with an operand of one
// name or number, and a comment after a blank.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/engine.h"
#include "traps/values.h"

namespace checks {

// What a glance at a line tells: yes, the line, with the fields and row the
// assembler found for it, holds no trap with the values of the names known
// at it and tells the source's checks nothing (no equ value, no opt);
// waits, the same, but a check of a value met a name not known yet; no
// where the full check must read it.
enum class Plain : std::uint8_t { no, yes, waits };
Plain plain_line(std::string_view text, const engine::LineParse& parse, std::int64_t line, const NameValues& values,
                 engine::Cpu cpu);

}  // namespace checks
