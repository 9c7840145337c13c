// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax of expressions without their values: where a term starts and
// ends, what kind of primary it holds, and which characters join terms. The
// evaluator reads every operand through these functions, and so can any
// tool that must see an expression exactly as the assembler does.
//
//   expression: ['<' | '>'] term { operator term }
//   term:       ['-'] {'#'} primary
//   primary:    %bin | @oct | $hex | decimal | '*' | 'c | symbol | nothing
//
// No blanks anywhere: the first character after a term that is not an
// operator ends the expression.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/lex.h"
#include "core/state.h"

enum class TermKind : std::uint8_t {
    EMPTY,      // no primary: the value is 0 and nothing is consumed
    NUMBER,     // value holds the number, wrapped to 16 bits
    LOCATION,   // '*', the statement's address
    CHARACTER,  // value holds the character's code, 0 to 255 (0 at the end of the text)
    SYMBOL,     // the name is the text from primary to end
};

struct Term {
    const char* start;    // the term's first character, its '-' and '#'s included
    const char* primary;  // the first character after them
    const char* end;      // the first character after the term
    TermKind kind;
    bool negate;  // a leading '-'
    std::int16_t value;
};

inline constexpr CharSet operator_chars = char_set([](int c) { return any(c, "+-*/&%|^"); });

constexpr int is_op(int c) { return operator_chars.has(c); }

// Value of each byte as a digit, 16 for a byte that is no digit: a digit
// belongs to a base when its value is below the base.
inline constexpr auto digit_values = [] {
    struct {
        unsigned char of[256];
    } t{};
    for (int c = 0; c < 256; ++c)
        t.of[c] = 16;
    for (int c = '0'; c <= '9'; ++c)
        t.of[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) {
        t.of[c] = static_cast<unsigned char>(c - 'a' + 10);
        t.of[c - 0x20] = static_cast<unsigned char>(c - 'a' + 10);
    }
    return t;
}();

ASM_BEGIN

inline std::int16_t scan_number(const char*& p, int base)
{
    std::int16_t value = 0;
    for (int d; (d = digit_values.of[static_cast<unsigned char>(*p)]) < base; ++p)
        value = static_cast<std::int16_t>(value * base + d);
    return value;
}

// A symbol name is copied into a buffer of LINE_SIZE bytes, so the scan
// takes at most LINE_SIZE - 1 of its characters.
inline Term scan_term(const char* p)
{
    Term t{p, p, p, TermKind::EMPTY, false, 0};
    if (*p == '-') {
        t.negate = true;
        ++p;
    }
    while (*p == '#')
        ++p;
    t.primary = p;
    const int c = static_cast<unsigned char>(*p);
    if (c == '%') {
        ++p;
        t.kind = TermKind::NUMBER;
        t.value = scan_number(p, 2);
    } else if (c == '@') {
        ++p;
        t.kind = TermKind::NUMBER;
        t.value = scan_number(p, 8);
    } else if (c == '$') {
        ++p;
        t.kind = TermKind::NUMBER;
        t.value = scan_number(p, 16);
    } else if (c >= '0' && c <= '9') {
        t.kind = TermKind::NUMBER;
        t.value = scan_number(p, 10);
    } else if (c == '*') {
        ++p;
        t.kind = TermKind::LOCATION;
    } else if (c == '\'') {
        // One quote only: the character after it is the constant, whatever
        // it is, and no closing quote is looked for.
        ++p;
        t.kind = TermKind::CHARACTER;
        if (*p != '\0')
            t.value = static_cast<unsigned char>(*p++);
    } else if (alpha(c)) {
        const char* end = p;
        while (alphan(static_cast<unsigned char>(*end)))
            ++end;
        t.kind = TermKind::SYMBOL;
        p += std::min<std::ptrdiff_t>(end - p, LINE_SIZE - 1);
    }
    t.end = p;
    return t;
}

// The size prefix of an expression, '<' or '>', or 0 when there is none.
constexpr int size_prefix(const char* p) { return *p == '<' || *p == '>' ? *p : 0; }

// Walks the expression that starts at p, calling on_term(op, term) for each
// term in order, op being the operator character before it (0 for the first
// term). Returns the first character after the expression.
template <typename OnTerm>
const char* scan_expression(const char* p, OnTerm&& on_term)
{
    if (size_prefix(p) != 0)
        ++p;
    Term t = scan_term(p);
    on_term(0, t);
    while (is_op(static_cast<unsigned char>(*t.end))) {
        const int op = *t.end;
        t = scan_term(t.end + 1);
        on_term(op, t);
    }
    return t.end;
}

ASM_END
