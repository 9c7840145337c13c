// SPDX-License-Identifier: GPL-3.0-or-later
// Compile-time checks for the constant tables that mne_look bisects.
#pragma once

#include <span>
#include <string>

#include "core/lex.h"
#include "core/state.h"

// The bisection finds a row only if the rows ascend strictly by the key it
// compares; a row out of order or twice would be silently unreachable. The
// key tells a row from every longer name only while the row's mnemonic is
// at most seven bytes long, and an empty one would match the empty name.
constexpr bool sorted_strictly(std::span<const OpEntry> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const char* m = rows[i].mnemonic;
        if (m[0] == '\0' || std::char_traits<char>::length(m) > 7)
            return false;
        if (i > 0 && (rows[i - 1].key >= rows[i].key ||
                      strcmp_u(rows[i - 1].mnemonic, rows[i].mnemonic) >= 0))
            return false;
    }
    return true;
}

// Counts the rows of one class, so a table can state its shape.
constexpr std::size_t rows_of_class(std::span<const OpEntry> rows, std::uint8_t op_class)
{
    std::size_t n = 0;
    for (const OpEntry& row : rows)
        n += row.op_class == op_class;
    return n;
}

extern const std::span<const OpEntry> pseudo;
