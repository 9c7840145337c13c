// SPDX-License-Identifier: GPL-3.0-or-later
// Character and string predicates shared by every scanner of the assembler.
// Characters are taken as unsigned bytes; predicates return 1 or 0.
#pragma once

#include <cstdlib>
#include <cstring>

constexpr int any(int c, const char* set)
{
    for (; *set != '\0'; ++set)
        if (static_cast<unsigned char>(*set) == c)
            return 1;
    return 0;
}

constexpr int delim(int c) { return c == ' ' || c == '\t' || c == '\n'; }

constexpr int white(int c) { return c == '\t' || c == ' ' || c == '\n'; }

constexpr int mapdn(int c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }

// A set of byte values, tested by one table load on the scanners' hot paths.
struct CharSet {
    bool in[256];
    constexpr int has(int c) const { return c >= 0 && c < 256 && in[c]; }
};

template <typename Pred>
constexpr CharSet char_set(Pred pred)
{
    CharSet set{};
    for (int c = 0; c < 256; ++c)
        set.in[c] = pred(c);
    return set;
}

inline constexpr CharSet symbol_start =
    char_set([](int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.'; });
inline constexpr CharSet symbol_char =
    char_set([](int c) { return symbol_start.has(c) || (c >= '0' && c <= '9') || c == '$'; });

inline constexpr CharSet word_stop = char_set([](int c) { return c == '\0' || c == ',' || delim(c); });

// The comma in the operand's first word, or null; the word ends at a
// delimiter or at the end of the text.
inline const char* word_comma(const char* p)
{
    while (!word_stop.has(static_cast<unsigned char>(*p)))
        ++p;
    return *p == ',' ? p : nullptr;
}

constexpr int alpha(int c) { return symbol_start.has(c); }

constexpr int alphan(int c) { return symbol_char.has(c); }

// Byte-order comparison on unsigned characters, as the sorted tables need it.
constexpr int strcmp_u(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = static_cast<unsigned char>(*a);
        const int cb = static_cast<unsigned char>(*b);
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}

// The length of a line's text, without the newline that ends it. A newline
// can only end the text: a joined continuation overwrites the one before it.
inline std::size_t text_length(const char* text)
{
    const std::size_t n = std::strlen(text);
    return n > 0 && text[n - 1] == '\n' ? n - 1 : n;
}

inline const char* skip_white(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

int head(const char* text, const char* keyword);

inline void* alloc(std::size_t size) { return std::malloc(size); }
