// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801's words, each in the mnemonic field where the bare language knows
// no such word: the reader's (core/words.cpp) and the editors' and the
// language server's list of them.
#pragma once

#include <cstdint>
#include <iterator>

#include "core/lex.h"

enum Word : std::uint8_t {
    W_ELSE,
    W_ELSEIF,
    W_ENDIF,
    W_ENDM,
    W_ENDR,
    W_IF,
    W_IFDEF,
    W_IFNDEF,
    W_INCLUDE,
    W_MACRO,
    W_MEXIT,
    W_REPT
};

struct WordRow {
    const char* name;
    Word word;
    const char* meaning;  // for a completion's detail
};

// clang-format off
// word        number      meaning
inline constexpr WordRow words[] = {
    {"else",    W_ELSE,     "the lines assembled when no branch before was"},
    {"elseif",  W_ELSEIF,   "a branch assembled when its condition holds and none before did"},
    {"endif",   W_ENDIF,    "ends a conditional"},
    {"endm",    W_ENDM,     "ends a macro's body"},
    {"endr",    W_ENDR,     "ends a rept's lines"},
    {"if",      W_IF,       "lines assembled when the condition holds"},
    {"ifdef",   W_IFDEF,    "lines assembled when the name is defined"},
    {"ifndef",  W_IFNDEF,   "lines assembled when the name is not defined"},
    {"include", W_INCLUDE,  "the lines of a file, read here"},
    {"macro",   W_MACRO,    "defines a macro"},
    {"mexit",   W_MEXIT,    "leaves the expansion"},
    {"rept",    W_REPT,     "the lines up to endr, repeated"},
};
// clang-format on

constexpr bool words_sorted()
{
    for (std::size_t i = 1; i < std::size(words); ++i)
        if (strcmp_u(words[i - 1].name, words[i].name) >= 0)
            return false;
    return true;
}
static_assert(words_sorted(), "word_look bisects: rows must ascend by byte value");

// The row of a word, folded to lower case, or null.
inline const WordRow* word_look(const char* op)
{
    std::size_t lo = 0, hi = std::size(words);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const int c = strcmp_u(words[mid].name, op);
        if (c == 0)
            return &words[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}
