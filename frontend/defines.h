// SPDX-License-Identifier: GPL-3.0-or-later
// A symbol defined on the command line, -D NAME[=VALUE], read as the
// assembler would read `NAME equ VALUE` with VALUE a plain number.
#pragma once

#include <string>
#include <string_view>

#include "core/engine.h"

// NAME, or NAME=VALUE with VALUE decimal, $hex, %binary or @octal, maybe
// negative, that fits 16 bits; name_max is the longest name allowed. False,
// with the reason in problem, when either is bad.
bool read_define(std::string_view word, std::size_t name_max, engine::Language::Define& define, std::string& problem);
