// SPDX-License-Identifier: GPL-3.0-or-later
// Spellings that the assembler and the tools beside it share, defined once
// so that a tool that writes or reads what the assembler does agrees with it
// by construction: the hex digits, the object file's trailer, and the opt
// words that turn the listing on and off.
#pragma once

// Object records are written in upper case, the listing in lower case.
inline constexpr char HEX_UPPER[] = "0123456789ABCDEF";
inline constexpr char HEX_LOWER[] = "0123456789abcdef";

// The S9 record that ends every object file.
inline constexpr char S9_TRAILER[] = "S9030000FC\n";

// opt's listing words; do_opt tries OPT_LIST before OPT_NOLIST, so that a
// word read as both is OPT_LIST.
inline constexpr char OPT_LIST[] = "l";
inline constexpr char OPT_NOLIST[] = "nol";
