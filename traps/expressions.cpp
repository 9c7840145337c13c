// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of one expression as the evaluator reads it: what stopped it,
// and what it computes that the line does not say.
#include "traps/line_check.h"

#include <algorithm>
#include <cstdio>

#include "core/optable.h"
#include "core/scan.h"
#include "core/spellings.h"
#include "traps/meant.h"
#include "traps/rows.h"

namespace checks {

bool LineCheck::parentheses(const Expr& e)
{
    const char* end = e.end;
    if (*end != '(' || e.terms.back().term.kind != TermKind::EMPTY)
        return false;
    std::string note = "expressions have no parentheses and run left to right";
    const char* q = e.start;
    NodePtr meant = parse_meant(q, 1);
    if (meant != nullptr) {
        if (auto spelling = left_to_right(*meant)) {
            std::string bare;
            for (const char* c = e.start; c != q; ++c)
                if (*c != '(' && *c != ')')
                    bare += *c;
            note = "write " + *spelling + (*spelling == bare ? " without parentheses" : "") +
                   "; expressions run left to right";
        }
    }
    add(Warning::parentheses, end, "'(' does not group: the expression ends before it, and the rest is ignored", note);
    return true;
}

// A number written with more than 16 bits.
bool LineCheck::number_range(const Expr& e)
{
    for (const Step& s : e.terms) {
        // 65536 and $10000 are the shortest numbers past 16 bits.
        if (s.term.kind != TermKind::NUMBER || s.term.end - s.term.primary < 5 || written_value(s.term) <= 0xFFFF)
            continue;
        add(Warning::overflow, s.term.primary,
            text_of(s.term.primary, s.term.end) + " does not fit in 16 bits: it is read as " +
                hex4(static_cast<std::uint16_t>(s.term.value)),
            "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them");
        return true;
    }
    return false;
}

// Left to right, an operator above one before it groups otherwise. Two
// shapes are taken as meant: a difference of two names or '*' divided
// (end-start/2, *-table/2, the number of entries), and a group of numbers
// alone (n+1*2), which a reader of the usual rules would have written as
// one number.
bool LineCheck::precedence_of(const Expr& e)
{
    if (e.terms.size() < 3)
        return false;
    int lowest = 6;
    for (std::size_t k = 1; k < e.terms.size(); ++k) {
        const int op = e.terms[k].op;
        if (precedence(op) <= lowest) {
            lowest = precedence(op);
            continue;
        }
        if (size_idiom(e, k) || constant_group(e, k, lowest))
            continue;
        const char* q = e.start;
        NodePtr meant = parse_meant(q, 1);
        if (meant == nullptr)
            return false;
        const char* raised = e.terms[k].term.start - 1;
        const std::string held = text_of(e.start, e.terms[k - 1].term.end);
        const std::string as_written = "(" + held + ")" + text_of(raised, e.end);
        std::string note = "split it with equ; expressions run left to right";
        if (auto spelling = left_to_right(*meant))
            note = "write " + text_of(e.prefix, e.start) + *spelling + "; or, to keep " + as_written + ", put " + held +
                   " in an equ on the line before";
        add(Warning::precedence, raised, text_of(e.start, e.end) + " is " + as_written + ", not " + grouped(*meant),
            note);
        return true;
    }
    return false;
}

bool LineCheck::size_idiom(const Expr& e, std::size_t k)
{
    auto name = [](const Term& t) {
        return !t.negate && t.start == t.primary && (t.kind == TermKind::SYMBOL || t.kind == TermKind::LOCATION);
    };
    const int op = e.terms[k].op;
    return k == 2 && e.terms[1].op == '-' && (op == '/' || op == '%') && name(e.terms[0].term) && name(e.terms[1].term);
}

bool LineCheck::constant_group(const Expr& e, std::size_t k, int lowest)
{
    for (std::size_t j = k - 1; j < e.terms.size() && (j == k - 1 || precedence(e.terms[j].op) > lowest); ++j)
        if (e.terms[j].term.kind != TermKind::NUMBER && e.terms[j].term.kind != TermKind::CHARACTER)
            return false;
    return true;
}

// An expression of numbers alone whose value leaves 16 bits on the way.
bool LineCheck::constant_range(const Expr& e)
{
    if (e.terms.size() == 1 && !e.terms[0].term.negate)  // a number alone is number_range's
        return false;
    const Constant c = value_of(e);
    if (!c.known || c.wrapped_at == nullptr)
        return false;
    add(Warning::overflow, c.wrapped_at,
        text_of(e.start, c.wrapped_upto) + " does not fit in 16 bits: it is read as " +
            hex4(static_cast<std::uint16_t>(c.wrapped_value)),
        "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them");
    return true;
}

bool LineCheck::number_prefix(const Expr& e)
{
    const Term& last = e.terms.back().term;
    const char* end = e.end;
    const int next = static_cast<unsigned char>(*end);
    if (!(last.kind == TermKind::NUMBER && last.end == last.primary + 1 && *last.primary == '0' &&
          ((mapdn(next) == 'x' && digit_values.of[static_cast<unsigned char>(end[1])] < 16) ||
           (mapdn(next) == 'b' && (end[1] == '0' || end[1] == '1')))))
        return false;
    const int base = mapdn(next) == 'x' ? 16 : 2;
    const char* digits_end = end + 1;
    while (digit_values.of[static_cast<unsigned char>(*digits_end)] < base)
        ++digits_end;
    const std::string written = text_of(last.primary, digits_end);
    add(Warning::number_prefix, last.primary, written + " is read as 0, and the text after the 0 is ignored",
        "write " + std::string(base == 16 ? "$" : "%") + text_of(end + 1, digits_end) +
            (base == 16 ? " for a hexadecimal number" : " for a binary number"));
    return true;
}

// A number written with a base suffix: 0FFh, 10h, 1010b, 17q.
bool LineCheck::number_suffix(const Expr& e)
{
    const Term& last = e.terms.back().term;
    if (last.kind != TermKind::NUMBER || !(*last.primary >= '0' && *last.primary <= '9'))
        return false;
    const char* h = last.end;
    while (digit_values.of[static_cast<unsigned char>(*h)] < 16)
        ++h;
    const char* suffix = h;
    int base = 16;
    if (mapdn(static_cast<unsigned char>(*h)) != 'h') {
        suffix = last.end;
        const int c = mapdn(static_cast<unsigned char>(*suffix));
        base = c == 'b' ? 2 : c == 'o' || c == 'q' ? 8 : 0;
        for (const char* d = last.primary; base != 0 && d != last.end; ++d)
            if (digit_values.of[static_cast<unsigned char>(*d)] >= base)
                base = 0;
    }
    if (base == 0 || alphan(static_cast<unsigned char>(suffix[1])))
        return false;
    std::string digits = text_of(last.primary, suffix);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    add(Warning::number_suffix, last.primary,
        text_of(last.primary, suffix + 1) + " is read as " + text_of(last.primary, last.end) +
            ": a number ends at the first character that is not a decimal digit",
        std::string("write ") +
            (base == 16  ? "$"
             : base == 8 ? "@"
                         : "%") +
            digits + " for " +
            (base == 16  ? "a hexadecimal"
             : base == 8 ? "an octal"
                         : "a binary") +
            " number");
    return true;
}

bool LineCheck::char_quote(const Expr& e)
{
    const Term& last = e.terms.back().term;
    const char* end = e.end;
    if (!(last.kind == TermKind::CHARACTER && last.end > last.primary + 1 && *end == '\'' && end[1] != '\0' &&
          !delim(static_cast<unsigned char>(end[1]))))
        return false;
    // The same operand with every closing quote taken out.
    std::string fixed;
    const char* c = fields_.operand.data();
    const char* stop = c + fields_.operand.size();
    while (c < stop && !(delim(static_cast<unsigned char>(*c)) && (fixed.empty() || fixed.back() != ','))) {
        if (*c == '\'' && c + 1 < stop) {
            fixed += c[0];
            fixed += c[1];
            c += 2;
            if (*c == '\'')
                ++c;
            continue;
        }
        fixed += *c++;
    }
    add(Warning::char_quote, end, "a character constant has one quote: this second quote ends the operand",
        "write " + std::string(fields_.op) + " " + fixed);
    return true;
}

// '~' ends the expression: ~x is -x-1 in 16 bits.
bool LineCheck::complement(const Expr& e)
{
    if (*e.end != '~')
        return false;
    const Term t = scan_term(e.end + 1);
    const bool alone = t.end != t.start && t.start == t.primary && t.kind != TermKind::EMPTY &&
                       !is_op(static_cast<unsigned char>(*t.end));
    const std::string x = text_of(t.start, t.end);
    const bool first = e.terms.size() == 1 && e.terms[0].term.end == e.terms[0].term.start;
    std::string note = "write ~x as -x-1, its complement in 16 bits";
    if (alone && first)
        note = "write " + text_of(e.prefix, e.start) + "-" + x + "-1: -x-1 is the complement of x";
    else if (alone && e.terms.size() == 2 && e.terms[0].term.kind != TermKind::EMPTY &&
             e.terms[1].term.kind == TermKind::EMPTY && std::strchr("&|^+", e.terms[1].op) != nullptr)
        note = "write " + text_of(e.prefix, e.start) + "-" + x + "-1" + static_cast<char>(e.terms[1].op) +
               text_of(e.terms[0].term.start, e.terms[0].term.end) + ": -x-1 is the complement of x";
    add(Warning::complement, e.end,
        std::string("'~' is no operator: the expression ends before it") +
            (first ? ", and its value is 0" : ", and the rest is ignored"),
        note);
    return true;
}

// '>>' and '<<' end the expression: a shift is a quotient or a product.
bool LineCheck::shift(const Expr& e)
{
    const char c = *e.end;
    if ((c != '>' && c != '<') || e.end[1] != c || e.terms.back().term.kind == TermKind::EMPTY)
        return false;
    const Term count = scan_term(e.end + 2);
    const std::string x = text_of(e.start, e.end);
    std::string note = "write x<<n as x*2^n and x>>n as x&mask/2^n: x<<4 is x*16, x>>8 is x&$FF00/256";
    if (e.terms.size() == 1 && count.kind == TermKind::NUMBER && count.start == count.primary && count.value > 0 &&
        count.value < 16) {
        const unsigned n = static_cast<unsigned>(count.value);
        const std::string lead = text_of(e.prefix, e.start);
        if (c == '<')
            note = "write " + lead + x + "*" + std::to_string(1u << n) + " to shift it left by " + std::to_string(n);
        else
            note = "write " + lead + x + "&" + hex4(static_cast<std::uint16_t>(0xFFFFu << n)) + "/" +
                   std::to_string(1u << n) + (byte_ ? "" : "&" + hex_short(0xFFFFu >> n)) + " to shift it right by " +
                   std::to_string(n);
    }
    add(Warning::shift, e.end,
        std::string("'") + c + c + "' is no operator: the expression ends before it, so this is " + x + " unshifted",
        note);
    return true;
}

// A quotation mark begins no string and no character.
bool LineCheck::double_quote(const Expr& e)
{
    if (*e.end != '"' || e.terms.back().term.kind != TermKind::EMPTY)
        return false;
    const char* close = std::strchr(e.end + 1, '"');
    const bool data = row_ != nullptr && row_->op_class == CL_PSEUDO && row_->opcode == PS_FCB;
    std::string note = "a character constant is written with one apostrophe: 'A";
    if (data && close != nullptr) {
        const char* after = close + 1;
        const char* rest = after;
        while (*rest != '\0' && !delim(static_cast<unsigned char>(*rest)))
            ++rest;
        note = "write fcc " + text_of(e.end, after) + " for the text" +
               (*after == ',' && rest > after + 1 ? ", then fcb " + text_of(after + 1, rest) : "");
    }
    add(Warning::double_quote, e.end,
        data ? std::string("'\"' begins no string in fcb: the item is 0, and the list ends before it")
             : std::string("'\"' begins no string or character: the value is 0, and the operand ends before it"),
        note);
    return true;
}

// "*0x40", GNU as's direct form: here '*' is the location counter, and the
// expression ends after it.
bool LineCheck::direct_star(const Expr& e)
{
    const Term& t = e.terms[0].term;
    if (e.terms.size() != 1 || t.kind != TermKind::LOCATION || t.start != e.start || row_ == nullptr ||
        row_->op_class == CL_PSEUDO || !alphan(static_cast<unsigned char>(*e.end)))
        return false;
    const char* word_end = e.end;
    while (*word_end != '\0' && *word_end != ',' && !delim(static_cast<unsigned char>(*word_end)))
        ++word_end;
    std::string address = text_of(e.end, word_end);
    if (address.size() > 2 && address[0] == '0' && mapdn(static_cast<unsigned char>(address[1])) == 'x')
        address = "$" + address.substr(2);
    // The 68HC11's bit forms read their mask right after the address, and
    // have only the direct form.
    const bool bits =
        cpu_ == engine::Cpu::hc11 && (row_->op_class == CL_BIT_SET_CLEAR || row_->op_class == CL_BIT_BRANCH);
    const std::string rest = text_of(e.end, word_end);
    add(Warning::direct_star, e.start,
        "'*' is the location counter, not a mark of the direct form: the " +
            (bits ? "address is *, and '" + rest + "' is read as the mask"
                  : "operand is *, and '" + rest + "' is not read"),
        "write " + std::string(fields_.op) + (bits ? " " : " <") + address +
            (bits ? ", then the mask after a blank" : " for the direct form"),
        Fix{column(e.start), static_cast<int>(word_end - e.start), (bits ? "" : "<") + address});
    return true;
}

// A number with a base mark that runs on into a character its base has no
// digit for: the number ends there ($FG is $F), and so does the expression.
bool LineCheck::number_digit(const Expr& e)
{
    const Term& last = e.terms.back().term;
    const int next = static_cast<unsigned char>(*e.end);
    if (last.kind != TermKind::NUMBER || !alphan(next) || (*last.primary >= '0' && *last.primary <= '9'))
        return false;
    const int base = *last.primary == '%' ? 2 : *last.primary == '@' ? 8 : 16;
    const char* word_end = e.end;
    while (alphan(static_cast<unsigned char>(*word_end)))
        ++word_end;
    const char* digits = base == 2 ? "0 and 1" : base == 8 ? "0 to 7" : "0 to 9 and A to F";
    const char* kind = base == 2 ? "a binary" : base == 8 ? "an octal" : "a hexadecimal";
    add(Warning::number_digit, e.end,
        "'" + text_of(e.end, e.end + 1) + "' is no digit of " + kind + " number: " + text_of(last.primary, word_end) +
            " is read as " + text_of(last.primary, last.end) + ", and the rest is ignored",
        std::string(kind) + " number has the digits " + digits);
    return true;
}

}  // namespace checks
