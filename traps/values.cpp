// SPDX-License-Identifier: GPL-3.0-or-later
#include "traps/values.h"

#include <algorithm>
#include <cstdio>

#include "traps/line_check.h"

namespace checks {

// Turns the terms of an assembler expression into numbers and renders values as hex text.
// constant_of folds the terms strictly left to right and carries two results side by side: the
// 16-bit value, cut down at each step, and the exact one, which shows where the result leaves 16
// bits. Numbers get their exact value from written_value and names from NameValues::find, while
// apply performs each operator on both results.
std::string hex4(std::uint16_t v)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(v));
    return text;
}

std::string hex_short(unsigned v)
{
    char text[12];
    std::snprintf(text, sizeof text, "$%X", v & 0xFFFFu);
    return text;
}

std::int64_t written_value(const Term& t)
{
    const char* p = t.primary;
    int base = 10;
    if (*p == '%' || *p == '@' || *p == '$') {
        base = *p == '%' ? 2 : *p == '@' ? 8 : 16;
        ++p;
    }
    // Once v reaches the cap it stays there, and even 2^32 * 16 plus a digit fits easily in 64
    // bits.
    constexpr std::int64_t cap = std::int64_t{1} << 32;
    std::int64_t v = 0;
    for (; p < t.end; ++p)
        v = std::min(cap, v * base + digit_values.of[static_cast<unsigned char>(*p)]);
    return v;
}

std::vector<Step>& term_room()
{
    // Expr binds to this vector by default, so two Exprs alive on one thread share the same terms.
    thread_local std::vector<Step> room;
    return room;
}

std::optional<std::int16_t> NameValues::find(std::string_view name) const
{
    if (from == From::assembly)
        return assembly(name);
    if (from != From::equ) {
        // The binary search needs the table sorted by name. With table_before, a name defined on
        // the checked line or later counts as unknown.
        const auto at = std::lower_bound(table.begin(), table.end(), name,
                                         [](const engine::Symbol& s, std::string_view n) { return s.name < n; });
        const bool known = at != table.end() && at->name == name && (from == From::table || at->line < before);
        return known ? std::optional<std::int16_t>(at->value) : std::nullopt;
    }
    const auto known = equ.find(name);
    return known == equ.end() ? std::nullopt : std::optional<std::int16_t>(known->second);
}

namespace {

bool apply(int op, std::int64_t& exact, std::int16_t& value, std::int64_t x, std::int16_t v)
{
    // Widened to int, even -32768 * -32768 fits; the casts below then keep the low 16 bits.
    const int a = value;
    const int b = v;
    switch (op) {
    case '+':
        exact += x;
        value = static_cast<std::int16_t>(a + b);
        return true;
    case '-':
        exact -= x;
        value = static_cast<std::int16_t>(a - b);
        return true;
    case '*':
        exact *= x;
        value = static_cast<std::int16_t>(a * b);
        return true;
    case '&':
        exact &= x;
        value = static_cast<std::int16_t>(a & b);
        return true;
    case '|':
        exact |= x;
        value = static_cast<std::int16_t>(a | b);
        return true;
    case '^':
        exact ^= x;
        value = static_cast<std::int16_t>(a ^ b);
        return true;
    default:  // '/' and '%': no value is told for a zero divisor or -32768/-1
        // Both divisors are tested because they can differ: x is exact, v holds 16 bits.
        if (b == 0 || x == 0 || (a == -32768 && b == -1))
            return false;
        exact = op == '/' ? exact / x : exact % x;
        value = static_cast<std::int16_t>(op == '/' ? a / b : a % b);
        return true;
    }
}

}  // namespace

// There is no precedence: 2+3*4 gives 20. An early return leaves known false but keeps any wrap
// already noted.
Constant constant_of(const Expr& e, engine::Cpu cpu, const NameValues* values)
{
    Constant c;
    std::int64_t exact = 0;
    for (const Step& s : e.terms) {
        const Term& t = s.term;
        std::int64_t x = 0;
        std::int16_t v = 0;
        if (t.kind == TermKind::NUMBER) {
            x = written_value(t);
            v = t.value;
        } else if (t.kind == TermKind::CHARACTER) {
            x = character_value(description(cpu).char_signed, t.value);
            v = static_cast<std::int16_t>(x);
        } else if (t.kind == TermKind::SYMBOL && values != nullptr) {
            const std::optional<std::int16_t> known =
                values->find(std::string_view(t.primary, static_cast<std::size_t>(t.end - t.primary)));
            if (!known) {
                c.unnamed = true;
                return c;
            }
            // The name's value is taken as signed, so one holding $FFFF enters as -1, and adding 1
            // gives 0 with no wrap noted.
            x = v = *known;
        } else if (t.kind != TermKind::EMPTY) {
            return c;
        }
        if (t.negate) {
            x = -x;
            v = static_cast<std::int16_t>(-v);
        }
        // The range admits signed and unsigned readings alike, from -32768 to 65535.
        const bool fits = x >= -32768 && x <= 0xFFFF;
        if (s.op == 0) {
            exact = x;
            c.value = v;
        } else if (!apply(s.op, exact, c.value, x, v)) {
            return c;
        }
        if (c.wrapped_at == nullptr && (!fits || exact < -32768 || exact > 0xFFFF)) {
            // A term too big by itself is marked at its own start, otherwise the operator just
            // before it is. In 65535+1 both terms fit but the sum is 65536, so the mark falls on
            // '+' and wrapped_value is 0.
            c.wrapped_at = !fits || s.op == 0 ? t.start : t.start - 1;
            c.wrapped_upto = t.end;
            c.wrapped_value = fits ? c.value : v;
        }
        if (c.wrapped_at != nullptr)
            exact = 0;  // told once; a product of more could overflow even 64 bits
    }
    c.known = true;
    return c;
}

}  // namespace checks
