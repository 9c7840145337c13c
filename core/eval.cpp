// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstring>

#include "core/asm.h"
#include "core/lex.h"
#include "core/observe.h"
#include "core/scan.h"

ASM_BEGIN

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
    if (Pass == 2 && fwd_line() == F_ref && Cfn == Ffn) {
        if (!Force_byte)
            Force_word = 1;
        fwdnext();
    }
    return value;
}

}  // namespace

int take_char()
{
    const int c = static_cast<unsigned char>(*Optr);
    if (c != '\0')
        ++Optr;
    return c;
}

// The value of a scanned term; a symbol is looked up, and recorded when
// pass 1 meets it before its definition.
int get_term(const Term& t)
{
    std::int16_t value = t.value;
    if (t.kind == TermKind::LOCATION) {
        value = static_cast<std::int16_t>(Old_pc);
    } else if (t.kind == TermKind::CHARACTER) {
        value = character_value(Char_signed, t.value);
    } else if (t.kind == TermKind::SYMBOL) {
        char name[LINE_SIZE];
        const auto length = static_cast<std::size_t>(t.end - t.primary);
        seen_reference(t.primary, length);
        std::memcpy(name, t.primary, length);
        name[length] = '\0';
        value = resolve(name);
    }
    return t.negate ? wrap(-value) : value;
}

int eval()
{
    Force_byte = 0;
    Force_word = 0;
    if (*Optr == '<')
        Force_byte = 1;
    else if (*Optr == '>')
        Force_word = 1;
    std::int16_t value = 0;
    Optr = scan_expression(Optr, [&value](int op, const Term& t) {
        const std::int16_t right = wrap(get_term(t));
        value = op == 0 ? right : apply(op, value, right);
    });
    Result = value;
    return 1;
}

ASM_END
