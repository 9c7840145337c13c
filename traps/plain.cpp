// SPDX-License-Identifier: GPL-3.0-or-later
// Each test here is the condition under which a check of line_check.cpp,
// expressions.cpp or operands.cpp finds nothing; where it cannot tell at a
// glance, the line is not plain and the full check reads it.
#include "traps/plain.h"

#include <optional>
#include <string>

#include "core/optable.h"
#include "core/scan.h"
#include "traps/values.h"

namespace checks {

namespace {

// A line as the plain reading takes it: its text ends at end, where the
// checks read a NUL (the assembler's line may hold its newline there).
struct Reading {
    const char* end;
    const NameValues& values;
    engine::Cpu cpu;
    bool waits = false;  // a check of a value met a name not known yet
    int at(const char* p) const { return p < end ? static_cast<unsigned char>(*p) : 0; }
};

constexpr CharSet label_marks = char_set([](int c) { return c == ';' || c == ':'; });
constexpr CharSet op_marks = char_set([](int c) { return c == ';'; });

bool holds(std::string_view field, const CharSet& marks)
{
    for (const char c : field)
        if (marks.has(static_cast<unsigned char>(c)))
            return true;
    return false;
}

// word_operand's: a word of asm6801's language whose operand is a value.
bool valued_word(std::string_view op)
{
    char word[8] = {};
    if (op.size() >= sizeof word)
        return false;
    for (std::size_t k = 0; k < op.size(); ++k)
        word[k] = static_cast<char>(mapdn(static_cast<unsigned char>(op[k])));
    const std::string_view w(word, op.size());
    return w == "if" || w == "elseif" || w == "rept";
}

// A name, or a number of at most 16 bits with no sign: its end, or null.
[[gnu::always_inline]] inline const char* plain_primary(const Reading& r, const char* p, Term& t)
{
    const int c = r.at(p);
    if (alpha(c)) {  // a name, as scan_term reads one
        const char* end = p + 1;
        while (alphan(static_cast<unsigned char>(*end)))
            ++end;
        t = Term{p, p, end, TermKind::SYMBOL, false, 0};
        return end;
    }
    if (c == 0)
        return nullptr;
    t = scan_term(p);
    if (t.start != t.primary || t.kind != TermKind::NUMBER || t.end > r.end)
        return nullptr;
    // number_range's: 65536 and $10000 are the shortest numbers past 16 bits.
    return t.end - t.primary >= 5 && written_value(t) > 0xFFFF ? nullptr : t.end;
}

// A term's value as constant_of takes it; none for a name not known.
std::optional<std::int16_t> value_of(const Reading& r, const Term& t)
{
    if (t.kind == TermKind::NUMBER)
        return t.value;
    return r.values.find(std::string_view(t.primary, static_cast<std::size_t>(t.end - t.primary)));
}

// constant_range's: whether a sum or difference of two terms stays in 16
// bits, or waits for a name's value.
bool fits(Reading& r, const Term& a, int op, const Term& b)
{
    const std::optional<std::int16_t> x = value_of(r, a);
    const std::optional<std::int16_t> y = x ? value_of(r, b) : std::nullopt;
    if (!y) {
        r.waits = true;
        return true;
    }
    const auto exact_of = [](const Term& t, std::int16_t v) {
        return t.kind == TermKind::NUMBER ? written_value(t) : std::int64_t{v};
    };
    const std::int64_t exact = op == '+' ? exact_of(a, *x) + exact_of(b, *y) : exact_of(a, *x) - exact_of(b, *y);
    return exact >= -32768 && exact <= 0xFFFF;
}

// An expression of one name or number, or, where sums are, of two joined by
// '+' or '-', that ends at the end, a comma or a blank: none of the checks of
// expressions.cpp finds anything in it. Returns its end; null for any other
// expression.
const char* plain_term(Reading& r, const char* p, bool sums = true)
{
    Term a;
    const char* end = plain_primary(r, p, a);
    if (end == nullptr)
        return nullptr;
    if (const int op = r.at(end); sums && (op == '+' || op == '-')) {
        Term b;
        end = plain_primary(r, end + 1, b);
        if (end == nullptr || !fits(r, a, op, b))
            return nullptr;
    }
    const int next = r.at(end);
    return next == 0 || next == ',' || delim(next) ? end : nullptr;
}

// The comma and register letter that indexed() steps over.
const char* plain_indexed(Reading& r, const char* p)
{
    if (r.at(p) == ',' && r.at(++p) != 0)
        ++p;
    return p;
}

// After the operand: nothing that operand_blank would read as more of it.
bool plain_tail(Reading& r, const char* p)
{
    if (p == nullptr)
        return false;
    if (r.at(p) != ' ' && r.at(p) != '\t')
        return true;
    const int c = r.at(skip_white(p));
    return c != ',' && !is_op(c);
}

bool plain_pseudo(Reading& r, const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    switch (row.opcode) {
    case PS_FCB:
    case PS_FDB:
        for (;;) {
            p = plain_term(r, skip_white(p));
            if (p == nullptr || r.at(p) != ',')
                return plain_tail(r, p);
            ++p;
        }
    case PS_RMB:
    case PS_ZMB: return plain_tail(r, plain_term(r, p));
    case PS_ORG: return f.label.empty() && plain_tail(r, plain_term(r, p));
    case PS_EQU: return f.label.empty();  // no value for no name
    case PS_FCC: {
        // fcc_text's: a comma right after the closing delimiter.
        const std::string_view operand = f.operand;
        const std::size_t close = operand.empty() ? std::string_view::npos : operand.find(operand[0], 1);
        return close == std::string_view::npos || close + 1 >= operand.size() || operand[close + 1] != ',';
    }
    case PS_FILL:
    case PS_OPT: return false;
    default: return true;  // the others read no operand
    }
}

// hc11_bit's: an address of one name or number, indexed (",x", ",y") or
// direct with a value that is a byte (bit_direct's), then the mask and a
// branch's target, each one name or number after blanks, the mask's after
// its '#'s.
bool plain_bit(Reading& r, const OpEntry& row, const char* p)
{
    Term t;
    const char* end = plain_primary(r, p, t);
    if (end == nullptr)
        return false;
    if (r.at(end) == ',') {
        const int reg = mapdn(r.at(end + 1));
        if (reg != 'x' && reg != 'y')
            return false;
        end += 2;
    } else {
        const std::optional<std::int16_t> value = value_of(r, t);
        r.waits = r.waits || !value;
        if (value && static_cast<std::uint16_t>(*value) > 0xFF)
            return false;
    }
    for (int word = 0; word < (row.op_class == CL_BIT_BRANCH ? 2 : 1); ++word) {
        if (r.at(end) != ' ' && r.at(end) != '\t')
            return false;
        p = skip_white(end);
        while (word == 0 && r.at(p) == '#')
            ++p;
        end = plain_primary(r, p, t);
        if (end == nullptr)
            return false;
    }
    const int next = r.at(end);
    return next == 0 || next == ' ' || next == '\t';
}

bool plain_instruction(Reading& r, const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    const int first = r.at(p);
    // "# 5" is hash_blank's, whatever the class.
    if (first == '#' && (r.at(p + 1) == ' ' || r.at(p + 1) == '\t'))
        return false;
    if (row.op_class == CL_INHERENT || row.op_class == CL_PAGE2_INHERENT)
        return true;
    if (first == 0 || first == ';')  // missing_operand's
        return false;
    switch (row.op_class) {
    case CL_BIT_SET_CLEAR:
    case CL_BIT_BRANCH: return r.cpu == engine::Cpu::hc11 && plain_bit(r, row, p);
    case CL_MASK_MEMORY: return false;
    case CL_RELATIVE: return plain_tail(r, plain_term(r, p));
    case CL_NO_IMMEDIATE:
    case CL_X_NO_IMMEDIATE:
    case CL_Y_NO_IMMEDIATE:
        if (first == '#')  // refused, and nothing assembled
            return true;
        break;
    case CL_GENERAL:
        if (first == '#') {
            // An 8-bit immediate whose value is a byte, as immediate() reads
            // it; a name not known yet waits, for the full check.
            const char* end = plain_term(r, p + 1, false);
            if (end == nullptr)
                return false;
            const std::optional<std::int16_t> value = value_of(r, scan_term(p + 1));
            r.waits = r.waits || !value;
            return (!value || (*value <= 255 && *value >= -256)) && plain_tail(r, end);
        }
        break;
    default:
        if (first == '#')
            return plain_tail(r, plain_term(r, p + 1));
        break;
    }
    const char* end = plain_term(r, p);
    return end != nullptr && plain_tail(r, plain_indexed(r, end));
}

}  // namespace

Plain plain_line(std::string_view text, const engine::LineParse& parse, std::int64_t line, const NameValues& values,
                 engine::Cpu cpu)
{
    const Fields& f = parse.fields;
    if (line == 1 && text.starts_with("\xEF\xBB\xBF"))
        return Plain::no;
    // label_field's and mnemonic_field's: a comment or a colon in the fields.
    if (holds(f.label, label_marks) || (!f.op.empty() && (f.op[0] == '*' || holds(f.op, op_marks))))
        return Plain::no;
    if (parse.row == nullptr)
        return valued_word(f.op) ? Plain::no : Plain::yes;
    Reading r{text.data() + text.size(), values, cpu};
    const bool plain =
        parse.row->op_class == CL_PSEUDO ? plain_pseudo(r, *parse.row, f) : plain_instruction(r, *parse.row, f);
    return !plain ? Plain::no : r.waits ? Plain::waits : Plain::yes;
}

}  // namespace checks
