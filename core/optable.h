// Compile-time checks for the constant tables that mne_look bisects.
#pragma once

#include <span>

#include "core/lex.h"
#include "core/state.h"

// The bisection finds a row only if the rows ascend strictly, by the very
// byte comparison the lookup uses; a row out of order or twice would be
// silently unreachable.
constexpr bool sorted_strictly(std::span<const OpEntry> rows)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (strcmp_u(rows[i - 1].mnemonic, rows[i].mnemonic) >= 0)
            return false;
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
