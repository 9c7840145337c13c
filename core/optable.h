// SPDX-License-Identifier: GPL-3.0-or-later
// The constant tables that mne_look bisects: their compile-time checks, the
// pseudo-op table and its operation numbers, and the lookup over any opcode
// table.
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
        if (i > 0 && (rows[i - 1].key >= rows[i].key || strcmp_u(rows[i - 1].mnemonic, rows[i].mnemonic) >= 0))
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

// Pseudo-op numbers, held in the opcode column of the pseudo-op rows.
enum : std::uint16_t {
    PS_RMB = 0,
    PS_FCB = 1,
    PS_FDB = 2,
    PS_FCC = 3,
    PS_ORG = 4,
    PS_EQU = 5,
    PS_ZMB = 6,
    PS_FILL = 7,
    PS_OPT = 8,
    PS_NONE = 9,
};

extern const std::span<const OpEntry> pseudo;

ASM_BEGIN
// The row of name in rows, else in the pseudo-op table, else null.
const OpEntry* mne_look_in(std::span<const OpEntry> rows, const char* name);
ASM_END
