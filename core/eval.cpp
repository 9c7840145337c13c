// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/asm.h"
#include "core/lex.h"

namespace {

std::int16_t wrap(int value) { return static_cast<std::int16_t>(value); }

// Division by zero yields 0 (reported once the symbols are known, in pass
// 2); -32768 / -1 wraps like every other 16-bit result.
std::int16_t divide(int left, int right, bool remainder)
{
    if (right == 0) {
        if (Pass == 2)
            error("Division by zero");
        return 0;
    }
    return wrap(remainder ? left % right : left / right);
}

std::int16_t apply(int op, std::int16_t left, std::int16_t right)
{
    switch (op) {
    case '+': return wrap(left + right);
    case '-': return wrap(left - right);
    case '*': return wrap(left * right);
    case '/': return divide(left, right, false);
    case '%': return divide(left, right, true);
    case '&': return wrap(left & right);
    case '|': return wrap(left | right);
    default: return wrap(left ^ right);
    }
}

// Value of each byte as a digit, 16 for a byte that is no digit: a digit
// belongs to a base when its value is below the base.
constexpr auto digit_values = [] {
    struct { unsigned char of[256]; } t{};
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

std::int16_t read_number(int base)
{
    std::int16_t value = 0;
    for (int d; (d = digit_values.of[static_cast<unsigned char>(*Optr)]) < base; ++Optr)
        value = wrap(value * base + d);
    return value;
}

// A symbol not yet defined in pass 1 is recorded, and its line is forced to
// the 16-bit form in both passes, so both passes size it alike.
std::int16_t resolve(const char* name)
{
    std::int16_t value = 0;
    if (lookup(name) != nullptr) {
        value = Last_sym;
    } else if (Pass == 1) {
        fwdmark();
        if (!Force_byte)
            Force_word = 1;
    }
    if (Pass == 2 && Line_num == F_ref && Cfn == Ffn) {
        if (!Force_byte)
            Force_word = 1;
        fwdnext();
    }
    return value;
}

}  // namespace

int is_op(int c)
{
    static constexpr CharSet operators = char_set([](int ch) { return any(ch, "+-*/&%|^"); });
    return operators.has(c);
}

int take_char()
{
    const int c = static_cast<unsigned char>(*Optr);
    if (c != '\0')
        ++Optr;
    return c;
}

int get_term()
{
    bool negate = false;
    if (*Optr == '-') {
        negate = true;
        ++Optr;
    }
    while (*Optr == '#')
        ++Optr;

    std::int16_t value = 0;
    const int c = static_cast<unsigned char>(*Optr);
    if (c == '%') {
        ++Optr;
        value = read_number(2);
    } else if (c == '@') {
        ++Optr;
        value = read_number(8);
    } else if (c == '$') {
        ++Optr;
        value = read_number(16);
    } else if (c >= '0' && c <= '9') {
        value = read_number(10);
    } else if (c == '*') {
        ++Optr;
        value = static_cast<std::int16_t>(Old_pc);
    } else if (c == '\'') {
        ++Optr;
        if (*Optr != '\0') {
            const int code = static_cast<unsigned char>(*Optr++);
            value = static_cast<std::int16_t>(Char_signed ? static_cast<std::int8_t>(code) : code);
        }
    } else if (alpha(c)) {
        const char* end = Optr;
        while (alphan(static_cast<unsigned char>(*end)))
            ++end;
        char name[LINE_SIZE];
        const std::size_t length = std::min<std::size_t>(end - Optr, LINE_SIZE - 1);
        std::memcpy(name, Optr, length);
        name[length] = '\0';
        Optr += length;
        value = resolve(name);
    }
    return negate ? wrap(-value) : value;
}

int eval()
{
    Force_byte = 0;
    Force_word = 0;
    if (*Optr == '<') {
        Force_byte = 1;
        ++Optr;
    } else if (*Optr == '>') {
        Force_word = 1;
        ++Optr;
    }
    std::int16_t value = wrap(get_term());
    while (is_op(static_cast<unsigned char>(*Optr))) {
        const int op = *Optr++;
        const std::int16_t right = wrap(get_term());
        value = apply(op, value, right);
    }
    Result = value;
    return 1;
}
