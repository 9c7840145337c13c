// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 as the protocol needs it: positions count UTF-16 units, and a byte
// that is no part of a valid character counts as one unit, the replacement
// character it is shown as.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Char {
    std::size_t bytes;  // 1 to 4
    int units;          // UTF-16 units: 2 above U+FFFF
    bool valid;
};

// The character that starts at text[pos]; pos < text.size().
Utf8Char utf8_char(std::string_view text, std::size_t pos);

bool valid_utf8(std::string_view text);

// The UTF-16 units of text.
std::size_t utf16_length(std::string_view text);
