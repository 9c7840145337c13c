// SPDX-License-Identifier: GPL-3.0-or-later
// The operands of each class of instruction and pseudo-op, read as the
// assembler reads them, and the checks only an operand shows.
#include "traps/line_check.h"

#include <algorithm>
#include <cstdio>

#include "core/optable.h"
#include "core/scan.h"
#include "core/spellings.h"
#include "traps/meant.h"
#include "traps/rows.h"

namespace checks {

void LineCheck::pseudo_operand(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    switch (row.opcode) {
    case PS_FCB:
    case PS_FDB: data_list(f); return;
    case PS_FILL:
        byte_ = true;
        p = expression(p);
        byte_ = false;
        if (*p == ',' && traps_.empty())
            p = expression(skip_white(p + 1));
        break;
    case PS_RMB:
    case PS_ZMB: p = expression(p); break;
    case PS_ORG:
        p = expression(p);
        if (!f.label.empty() && traps_.empty())
            add(Warning::org_label, f.label.data(),
                "a label on org takes the location counter before the org, not the origin the listing shows",
                "put " + std::string(f.label) + " on the first statement after the org");
        break;
    case PS_EQU:
        if (f.label.empty())
            return;
        p = expression(p);
        if (const Constant c = constant_of(expr_, cpu_, values_); c.known)
            equ_value_ = c.value;
        break;
    case PS_OPT: opt_words(f); return;
    case PS_FCC: fcc_text(f); return;
    default:  // the others read no operand
        read_end_ = p;
        return;
    }
    read_end_ = p;
    operand_blank(f, p);
}

// fcb and fdb: items separated by commas, blanks allowed before each.
void LineCheck::data_list(const Fields& f)
{
    const char* p = f.operand.data();
    const char* comma = nullptr;  // the comma before the item
    for (;;) {
        const char* item = skip_white(p);
        byte_ = row_->opcode == PS_FCB;
        p = expression(item);
        byte_ = false;
        if (!traps_.empty())
            return;
        if (comma != nullptr && p == item && *p != ',') {
            add(Warning::trailing_comma, comma, "a comma at the end of the list adds an item of 0",
                "remove the last comma, or end the line with a backslash to go on in the next");
            return;
        }
        if (*p != ',')
            break;
        comma = p++;
    }
    read_end_ = p;
    operand_blank(f, p);
}

// fcc: the text between two delimiters, and nothing after them.
void LineCheck::fcc_text(const Fields& f)
{
    const std::string_view operand = f.operand;
    if (operand.empty())
        return;
    const std::size_t close = operand.find(operand[0], 1);
    read_end_ = operand.data() + (close == std::string_view::npos ? operand.size() : close + 1);
    if (close == std::string_view::npos || close + 1 >= operand.size() || operand[close + 1] != ',')
        return;
    const char* comma = operand.data() + close + 1;
    const char* rest = comma + 1;
    while (*rest != '\0' && !delim(static_cast<unsigned char>(*rest)))
        ++rest;
    add(Warning::fcc_list, comma, "the text ends at its closing delimiter: '" + text_of(comma, rest) + "' is not read",
        rest > comma + 1 ? "put the bytes after the text on a line of their own: fcb " + text_of(comma + 1, rest)
                         : "remove the comma");
}

// Text after a blank that reads as more of the operand: ",x", ",2", "+ 3".
void LineCheck::operand_blank(const Fields& f, const char* end)
{
    if (!traps_.empty() || (*end != ' ' && *end != '\t'))
        return;
    const char* q = skip_white(end);
    const char* word_end = q;
    std::string joined;
    if (*q == ',') {
        while (*word_end != '\0' && !delim(static_cast<unsigned char>(*word_end)))
            ++word_end;
        joined = text_of(q, word_end);
    } else if (is_op(static_cast<unsigned char>(*q))) {
        const char* r = skip_white(q + 1);
        const Term t = scan_term(r);
        const char* after = skip_white(t.end);
        if (t.kind == TermKind::EMPTY || (*after != '\0' && *after != ';'))
            return;
        word_end = t.end;
        joined = std::string(1, *q) + text_of(r, t.end);
    } else {
        return;
    }
    add(Warning::operand_blank, q, "a blank ends the operand: '" + text_of(q, word_end) + "' is not read",
        "write " + std::string(f.op) + " " + text_of(f.operand.data(), end) + joined + " without blanks");
}

void LineCheck::opt_words(const Fields& f)
{
    static constexpr const char* words[] = {"l", "nol", "c", "noc", "contc"};
    const std::string operand(f.operand);
    for (const char* w : words) {
        if (!head(operand.c_str(), w))
            continue;
        const std::size_t n = std::strlen(w);
        read_end_ = f.operand.data() + n;
        if (n < operand.size() && operand[n] == ',') {
            std::size_t rest_end = n + 1;
            while (rest_end < operand.size() && !delim(static_cast<unsigned char>(operand[rest_end])))
                ++rest_end;
            const std::string rest = operand.substr(n + 1, rest_end - n - 1);
            for (const char* other : words)
                if (head(rest.c_str(), other)) {
                    add(Warning::opt_list, read_end_,
                        "only the first option of an opt is read: '" + operand.substr(n, rest_end - n) + "' is ignored",
                        "write one opt for each option: " + std::string(f.op) + " " + w + ", then " +
                            std::string(f.op) + " " + other);
                    return;
                }
        }
        return;
    }
    std::string lower = operand;
    for (char& c : lower)
        c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
    for (const char* w : words)
        if (head(lower.c_str(), w)) {
            add(Warning::opt_case, f.operand.data(),
                "option words are lower case: '" + operand.substr(0, std::strlen(w)) + "' is not an option",
                "write " + std::string(f.op) + " " + w);
            return;
        }
}

// The value after the '#' of an 8-bit immediate, read as one byte.
void LineCheck::immediate(const char* hash)
{
    byte_ = true;
    const char* end = expression(hash + 1);
    byte_ = false;
    read_end_ = end;
    if (!traps_.empty())
        return;
    const Expr& e = expr_;
    const std::string x = text_of(e.start, e.end);
    if (*e.prefix == '>' && e.terms.back().term.kind != TermKind::EMPTY) {
        add(Warning::high_byte, e.prefix,
            "'>' asks for the 16-bit form, not the high byte: an 8-bit immediate keeps the low byte of " + x,
            "write #" + x + "&$FF00/256 for the high byte");
        return;
    }
    const Constant c = value_of(e);
    // -256 to -1 are the bytes $00 to $FF written negative (#-1).
    if (c.known && (c.value > 255 || c.value < -256) && *e.prefix != '<') {
        char low[8];
        std::snprintf(low, sizeof low, "$%02X", static_cast<unsigned>(c.value & 0xFF));
        add(Warning::immediate_range, e.start, "an 8-bit immediate keeps the low byte: #" + x + " is read as #" + low,
            "write a value of 0 to 255, or #<" + x + " for its low byte");
    }
}

void LineCheck::instruction_operand(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    if (missing_operand(row, f) || hash_blank(f))
        return;
    switch (row.op_class) {
    case CL_INHERENT:
    case CL_PAGE2_INHERENT: read_end_ = p; return;  // the operand field is not read
    case CL_BIT_SET_CLEAR:
    case CL_BIT_BRANCH:
        if (cpu_ == engine::Cpu::hc11) {
            hc11_bit(row, f);
            return;
        }
        p = hd6301_bit(p);
        break;
    case CL_MASK_MEMORY:
        if (*p != '#')
            return;
        p = mask_memory(p);
        break;
    case CL_RELATIVE: p = expression(p); break;
    case CL_NO_IMMEDIATE:
    case CL_X_NO_IMMEDIATE:
    case CL_Y_NO_IMMEDIATE:
        if (*p == '#')  // '#' is refused, and nothing assembled
            return;
        p = indexed(expression(p));
        break;
    case CL_GENERAL:
        if (*p == '#') {
            immediate(p);
            p = read_end_;
            break;
        }
        p = indexed(expression(p));
        break;
    default: p = *p == '#' ? expression(p + 1) : indexed(expression(p)); break;
    }
    read_end_ = p;
    operand_blank(f, p);
}

// The HD6301's bit operand: the bit number, a comma, the address.
const char* LineCheck::hd6301_bit(const char* p)
{
    p = expression(p);
    if (*p != '\0')
        ++p;
    comma_blank(p - 1);
    return traps_.empty() ? indexed(expression(p)) : p;
}

// aim, oim, eim, tim: the '#' mask, a comma, the address.
const char* LineCheck::mask_memory(const char* p)
{
    immediate(p);
    p = read_end_;
    if (*p != '\0')
        ++p;
    comma_blank(p - 1);
    return traps_.empty() ? indexed(expression(p)) : p;
}

// A blank after the comma of "#mask,addr" or "n,addr": the address is the
// empty expression, 0, and the rest of the line a comment.
void LineCheck::comma_blank(const char* comma)
{
    if (!traps_.empty() || *comma != ',' || (comma[1] != ' ' && comma[1] != '\t'))
        return;
    const char* q = skip_white(comma + 1);
    if (scan_term(q).kind == TermKind::EMPTY)
        return;
    const char* word_end = q;
    while (*word_end != '\0' && !delim(static_cast<unsigned char>(*word_end)))
        ++word_end;
    const std::string operand = text_of(fields_.operand.data(), comma + 1) + text_of(q, word_end);
    add(Warning::comma_blank, comma + 1,
        "a blank after the comma ends the operand: the address is 0, and '" + text_of(q, word_end) + "' is not read",
        "write " + std::string(fields_.op) + " " + operand + " without blanks",
        Fix{column(comma + 1), static_cast<int>(q - comma - 1), ""});
}

// An instruction that reads an operand, written without one: the empty
// expression, 0, is its address (ldaa alone is ldaa 0).
bool LineCheck::missing_operand(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    if (row.op_class == CL_INHERENT || row.op_class == CL_PAGE2_INHERENT || (*p != '\0' && *p != ';'))
        return false;
    // The HD6301's mask and bit-number forms reject an empty operand.
    const bool refused =
        row.op_class == CL_MASK_MEMORY ||
        (cpu_ == engine::Cpu::hd6301 && (row.op_class == CL_BIT_SET_CLEAR || row.op_class == CL_BIT_BRANCH));
    if (refused)
        return false;
    read_end_ = p;
    add(Warning::missing_operand, f.op.data(),
        "'" + std::string(f.op) + "' has no operand: it is read as " + std::string(f.op) +
            (row.op_class == CL_RELATIVE ? " 0, a branch to address 0" : " 0, the address 0"),
        "write the operand after the mnemonic");
    return true;
}

// "# 5": the blank after '#' ends the operand, and the immediate is 0.
bool LineCheck::hash_blank(const Fields& f)
{
    const char* p = f.operand.data();
    if (*p != '#' || (p[1] != ' ' && p[1] != '\t'))
        return false;
    const char* q = skip_white(p + 1);
    if (scan_term(q).kind == TermKind::EMPTY)
        return false;
    const char* word_end = q;
    while (*word_end != '\0' && !delim(static_cast<unsigned char>(*word_end)))
        ++word_end;
    read_end_ = p + 1;
    add(Warning::operand_blank, p + 1,
        "a blank ends the operand: the immediate value is 0, and '" + text_of(q, word_end) + "' is not read",
        "write " + std::string(f.op) + " #" + text_of(q, word_end) + " without blanks",
        Fix{column(p + 1), static_cast<int>(q - p - 1), ""});
    return true;
}

// bset, bclr, brset, brclr have a direct form and indexed ones, no
// extended form: an address past $FF is cut to its low byte. The register
// block at $1000 is the usual case: reach it through X.
bool LineCheck::bit_direct(const Fields& f, const char* end)
{
    const Expr& e = expr_;
    if (*e.prefix == '<')
        return false;
    const Constant c = value_of(e);
    const auto address = static_cast<std::uint16_t>(c.value);
    if (!c.known || address <= 0xFF)
        return false;
    char base[8], offset[8];
    std::snprintf(base, sizeof base, "$%04X", address & 0xFF00u);
    std::snprintf(offset, sizeof offset, "$%02X", address & 0xFFu);
    const std::string op(f.op);
    const char* rest_end = fields_.operand.data() + fields_.operand.size();
    const char* q = end;
    for (int fields = row_->op_class == CL_BIT_BRANCH ? 2 : 1; fields > 0; --fields) {  // the mask, and a target
        q = skip_white(q);
        while (*q != '\0' && !delim(static_cast<unsigned char>(*q)))
            ++q;
    }
    rest_end = std::min(rest_end, q);
    add(Warning::bit_direct, e.start,
        op + " has no extended form: " + text_of(e.start, e.end) + " is read as the direct address " + offset,
        "with X at the page: ldx #" + std::string(base) + ", then " + op + " " + offset + ",x" +
            text_of(end, rest_end));
    return true;
}

// After an indexed operand's offset: the comma and the register letter.
const char* LineCheck::indexed(const char* p)
{
    if (*p == ',' && *++p != '\0')
        ++p;
    return p;
}

// bset, bclr, brset, brclr: the memory operand, blanks, the mask, and for
// the branches blanks and the target. A comma in the first word makes the
// operand indexed, and the two characters after the address are stepped
// over as the comma and the register letter.
void LineCheck::hc11_bit(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    const char* comma = word_comma(p);
    const std::string op(f.op);
    const char* word_end = p;
    while (*word_end != '\0' && !delim(static_cast<unsigned char>(*word_end)))
        ++word_end;
    const int reg = comma != nullptr ? mapdn(static_cast<unsigned char>(comma[1])) : 0;
    if (comma != nullptr && reg != 'x' && reg != 'y') {
        hc11_bit_comma(p, comma, word_end, op);
        return;
    }
    const char* q = expression(p);
    // direct-star's message already tells what the mask is read from.
    if (!traps_.empty() && traps_.back().name == warning_name(Warning::direct_star))
        return;
    if (comma == nullptr && bit_direct(f, q))
        return;
    if (comma != nullptr) {
        for (int k = 0; k < 2 && *q != '\0'; ++k)
            ++q;
        if (*q == ',') {
            std::string fixed = text_of(p, word_end);
            for (std::size_t k = static_cast<std::size_t>(q - p); k < fixed.size(); ++k)
                if (fixed[k] == ',')
                    fixed[k] = ' ';
            add(Warning::bset_comma, q, "a comma after the index register leaves the mask empty: the mask is 0",
                "write " + op + " " + fixed + "; a blank separates the address and the mask");
            return;
        }
    }
    q = expression(skip_white(q));
    if (row.op_class == CL_BIT_BRANCH && traps_.empty())
        q = expression(skip_white(q));
    read_end_ = q;
}

// A comma in the first word of a bit operand that is not followed by an
// index register: the X-indexed form is what the assembler reads.
void LineCheck::hc11_bit_comma(const char* p, const char* comma, const char* word_end, const std::string& op)
{
    const int reg = mapdn(static_cast<unsigned char>(comma[1]));
    if (reg == '\0' || delim(reg))  // an operand cut short: nothing was meant to follow
        return;
    if (alpha(reg) && (comma[2] == '\0' || delim(static_cast<unsigned char>(comma[2])))) {
        add(Warning::bset_comma, comma + 1,
            "'" + text_of(comma + 1, comma + 2) + "' is not an index register: this is the X-indexed form",
            "write " + text_of(p, comma) + ",x or " + text_of(p, comma) + ",y");
        return;
    }
    std::string fixed = text_of(p, word_end);
    for (char& c : fixed)
        if (c == ',')
            c = ' ';
    const char* mask = scan_expression(p, [](int, const Term&) {});
    for (int k = 0; k < 2 && *mask != '\0'; ++k)
        ++mask;
    mask = skip_white(mask);
    const std::string mask_text = text_of(mask, scan_expression(mask, [](int, const Term&) {}));
    add(Warning::bset_comma, comma,
        "the comma makes this the X-indexed form: offset " + text_of(p, comma) +
            (mask_text.empty() ? ", and the mask is empty, so 0" : ", and the mask is read from '" + mask_text + "'"),
        "write " + op + " " + fixed + "; a blank separates the address and the mask");
}

// asm6801's words that read a value: if and elseif an expression, or two
// joined by one comparison; rept its count. Their values are read as an
// instruction's operand is.
void LineCheck::word_operand(const Fields& f)
{
    // Most lines that get here are macro calls: no string is made for them.
    const auto is = [&f](std::string_view word) {
        return f.op.size() == word.size() && std::equal(word.begin(), word.end(), f.op.begin(), [](char w, char c) {
                   return w == mapdn(static_cast<unsigned char>(c));
               });
    };
    const bool condition = is("if") || is("elseif");
    if (!condition && !is("rept"))
        return;
    const char* p = expression(f.operand.data());
    if (condition && traps_.empty()) {
        const char* q = skip_white(p);
        static constexpr const char* comparisons[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* c : comparisons)
            if (std::strncmp(q, c, std::strlen(c)) == 0) {
                p = expression(skip_white(q + std::strlen(c)));
                break;
            }
    }
    read_end_ = p;
}

}  // namespace checks
