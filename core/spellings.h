// SPDX-License-Identifier: GPL-3.0-or-later
// Spellings that the assembler and the tools beside it share, defined once
// so that a tool that writes or reads what the assembler does agrees with it
// by construction: the hex digits, the object file's S1 records and its
// trailer, and the opt words that turn the listing on and off.
#pragma once

#include <cstdint>

// Object records are written in upper case, the listing in lower case.
inline constexpr char HEX_UPPER[] = "0123456789ABCDEF";
inline constexpr char HEX_LOWER[] = "0123456789abcdef";

// The S9 record that ends every object file.
inline constexpr char S9_TRAILER[] = "S9030000FC\n";

// The room one S1 record of count data bytes takes, its newline included.
constexpr int s1_size(int count) { return 2 + 2 * (3 + count + 1) + 1; }

// Writes the S1 record of count bytes at address to at ("S1", the count of
// what follows it, the address, the bytes, the one's complement of their
// sum, a newline) and returns its end.
inline char* s1_record(char* at, std::uint16_t address, const std::uint8_t* bytes, int count)
{
    const auto hex = [](char* to, unsigned byte) {
        *to++ = HEX_UPPER[(byte >> 4) & 0xF];
        *to++ = HEX_UPPER[byte & 0xF];
        return to;
    };
    unsigned sum = static_cast<unsigned>(count) + 3 + (address >> 8) + (address & 0xFF);
    *at++ = 'S';
    *at++ = '1';
    at = hex(at, static_cast<unsigned>(count) + 3);
    at = hex(at, address >> 8);
    at = hex(at, address & 0xFF);
    for (int i = 0; i < count; ++i) {
        sum += bytes[i];
        at = hex(at, bytes[i]);
    }
    at = hex(at, ~sum & 0xFF);
    *at++ = '\n';
    return at;
}

// opt's listing words; do_opt tries OPT_LIST before OPT_NOLIST, so that a
// word read as both is OPT_LIST.
inline constexpr char OPT_LIST[] = "l";
inline constexpr char OPT_NOLIST[] = "nol";

// The messages that asm6801 and the language server add a note to, by
// their text.
inline constexpr char MSG_UNDEFINED[] = "Symbol Undefined on Pass 2";
inline constexpr char MSG_UNRECOGNIZED[] = "Unrecognized Mnemonic";
inline constexpr char MSG_OUT_OF_RANGE[] = "Branch out of Range";
inline constexpr char MSG_INDEXED_ASSUMED[] = "Indexed Addressing Assumed";
