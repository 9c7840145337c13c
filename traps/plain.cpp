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

// The line's text ends at end, where the checks read a NUL: the assembler's
// line may hold its newline there.
struct Text {
    const char* end;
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

// An expression of one name or one number of at most 16 bits, that ends at
// the end, a comma or a blank: none of the expression's checks applies.
// Returns its end; null for any other expression.
const char* plain_term(const Text& text, const char* p)
{
    const int c = text.at(p);
    const char* end = p + 1;
    if (alpha(c)) {  // a name, as scan_term reads one
        while (alphan(static_cast<unsigned char>(*end)))
            ++end;
    } else {
        if (c == 0)
            return nullptr;
        const Term t = scan_term(p);
        if (t.start != t.primary || t.kind != TermKind::NUMBER || t.end > text.end)
            return nullptr;
        if (t.end - t.primary >= 5 && written_value(t) > 0xFFFF)
            return nullptr;
        end = t.end;
    }
    const int next = text.at(end);
    return next == 0 || next == ',' || delim(next) ? end : nullptr;
}

// The comma and register letter that indexed() steps over.
const char* plain_indexed(const Text& text, const char* p)
{
    if (text.at(p) == ',' && text.at(++p) != 0)
        ++p;
    return p;
}

// After the operand: nothing that operand_blank would read as more of it.
bool plain_tail(const Text& text, const char* p)
{
    if (p == nullptr)
        return false;
    if (text.at(p) != ' ' && text.at(p) != '\t')
        return true;
    const int c = text.at(skip_white(p));
    return c != ',' && !is_op(c);
}

bool plain_pseudo(const Text& text, const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    switch (row.opcode) {
    case PS_FCB:
    case PS_FDB:
        for (;;) {
            p = plain_term(text, skip_white(p));
            if (p == nullptr || text.at(p) != ',')
                return plain_tail(text, p);
            ++p;
        }
    case PS_RMB:
    case PS_ZMB: return plain_tail(text, plain_term(text, p));
    case PS_ORG: return f.label.empty() && plain_tail(text, plain_term(text, p));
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

// The value of the one term of an immediate, as constant_of finds it: a
// number's, or that of a name an equ above gave; none for a name not known.
std::optional<std::int16_t> immediate_value(const Term& t, const EquValues& values)
{
    if (t.kind == TermKind::NUMBER)
        return t.value;
    const auto known = values.find(std::string(t.primary, t.end));
    if (known == values.end())
        return std::nullopt;
    return known->second;
}

bool plain_instruction(const Text& text, const OpEntry& row, const Fields& f, const EquValues& values)
{
    const char* p = f.operand.data();
    const int first = text.at(p);
    // "# 5" is hash_blank's, whatever the class.
    if (first == '#' && (text.at(p + 1) == ' ' || text.at(p + 1) == '\t'))
        return false;
    if (row.op_class == CL_INHERENT || row.op_class == CL_PAGE2_INHERENT)
        return true;
    if (first == 0 || first == ';')  // missing_operand's
        return false;
    switch (row.op_class) {
    case CL_BIT_SET_CLEAR:
    case CL_BIT_BRANCH:
    case CL_MASK_MEMORY: return false;
    case CL_RELATIVE: return plain_tail(text, plain_term(text, p));
    case CL_NO_IMMEDIATE:
    case CL_X_NO_IMMEDIATE:
    case CL_Y_NO_IMMEDIATE:
        if (first == '#')  // refused, and nothing assembled
            return true;
        break;
    case CL_GENERAL:
        if (first == '#') {
            // An 8-bit immediate whose value is a byte, as immediate() reads
            // it; a name no equ above gives a value waits, for the full check.
            const char* end = plain_term(text, p + 1);
            if (end == nullptr)
                return false;
            const std::optional<std::int16_t> value = immediate_value(scan_term(p + 1), values);
            return value && *value <= 255 && *value >= -256 && plain_tail(text, end);
        }
        break;
    default:
        if (first == '#')
            return plain_tail(text, plain_term(text, p + 1));
        break;
    }
    const char* end = plain_term(text, p);
    return end != nullptr && plain_tail(text, plain_indexed(text, end));
}

}  // namespace

bool plain_line(std::string_view line_text, const engine::LineParse& parse, std::int64_t line, const EquValues& values)
{
    const Fields& f = parse.fields;
    if (line == 1 && line_text.starts_with("\xEF\xBB\xBF"))
        return false;
    // label_field's and mnemonic_field's: a comment or a colon in the fields.
    if (holds(f.label, label_marks) || (!f.op.empty() && (f.op[0] == '*' || holds(f.op, op_marks))))
        return false;
    if (parse.row == nullptr)
        return !valued_word(f.op);
    const Text text{line_text.data() + line_text.size()};
    return parse.row->op_class == CL_PSEUDO ? plain_pseudo(text, *parse.row, f)
                                            : plain_instruction(text, *parse.row, f, values);
}

}  // namespace checks
