// SPDX-License-Identifier: GPL-3.0-or-later
#include "traps/traps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/lex.h"
#include "core/optable.h"
#include "core/scan.h"
#include "core/spellings.h"
#include "core/split.h"
#include "frontend/logical_lines.h"
#include "traps/rows.h"

namespace {

constexpr const char* names[] = {
    "parentheses",  "precedence",      "char-quote",        "label-colon",     "comment",
    "opt-case",     "number-prefix",   "bset-comma",        "lost-line",       "cr-line-ends",
    "bom",          "address-wrap",    "comment-continued", "complement",      "shift",
    "high-byte",    "immediate-range", "overflow",          "number-suffix",   "fcc-list",
    "double-quote", "trailing-comma",  "operand-blank",     "opt-list",        "org-label",
    "bit-direct",   "comma-blank",     "direct-star",       "missing-operand", "number-digit",
};

std::string text_of(const char* from, const char* to) { return std::string(from, static_cast<std::size_t>(to - from)); }

// ---- The reading that was likely meant ------------------------------------
//
// The usual precedence, with parentheses grouping: * / % over + - over &
// over ^ over |. The terms are the assembler's own.

int precedence(int op)
{
    switch (op) {
    case '*':
    case '/':
    case '%': return 5;
    case '+':
    case '-': return 4;
    case '&': return 3;
    case '^': return 2;
    default: return 1;
    }
}

struct Node {
    std::string leaf;  // a term's text, when op is 0
    int op = 0;
    std::unique_ptr<Node> left, right;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr parse_meant(const char*& p, int min_prec);

NodePtr parse_operand(const char*& p)
{
    if (*p == '(') {
        ++p;
        NodePtr inner = parse_meant(p, 1);
        if (inner == nullptr || *p != ')')
            return nullptr;
        ++p;
        return inner;
    }
    const Term t = scan_term(p);
    if (*t.end == '(')  // -( or #( : no reading worth proposing
        return nullptr;
    p = t.end;
    auto node = std::make_unique<Node>();
    node->leaf = text_of(t.start, t.end);
    return node;
}

NodePtr parse_meant(const char*& p, int min_prec)
{
    NodePtr left = parse_operand(p);
    while (left != nullptr && is_op(static_cast<unsigned char>(*p)) && precedence(*p) >= min_prec) {
        const int op = *p++;
        NodePtr right = parse_meant(p, precedence(op) + 1);
        if (right == nullptr)
            return nullptr;
        auto node = std::make_unique<Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        left = std::move(node);
    }
    return left;
}

// The tree written with the groups that left-to-right reading does not make
// by itself: a right operand that is an operation gets parentheses.
std::string grouped(const Node& n)
{
    if (n.op == 0)
        return n.leaf;
    std::string right = grouped(*n.right);
    if (n.right->op != 0)
        right = "(" + right + ")";
    return grouped(*n.left) + static_cast<char>(n.op) + right;
}

bool commutes(int op) { return op == '+' || op == '*' || op == '&' || op == '|' || op == '^'; }

// Products and quotients of a leading term: negating that term negates the
// whole, so a - x*y can be written -x*y+a.
bool negatable(const Node& n)
{
    if (n.op == 0)
        return !n.leaf.empty() && n.leaf[0] != '-';
    return (n.op == '*' || n.op == '/' || n.op == '%') && n.right->op == 0 && negatable(*n.left);
}

// A spelling that, read left to right, computes the tree; none when the
// tree needs a value set aside (a*b+c*d).
std::optional<std::string> left_to_right(const Node& n)
{
    if (n.op == 0)
        return n.leaf;
    if (n.right->op == 0) {
        auto left = left_to_right(*n.left);
        if (!left)
            return std::nullopt;
        return *left + static_cast<char>(n.op) + n.right->leaf;
    }
    if (n.left->op != 0)
        return std::nullopt;
    if (commutes(n.op)) {
        auto right = left_to_right(*n.right);
        if (!right)
            return std::nullopt;
        return *right + static_cast<char>(n.op) + n.left->leaf;
    }
    if (n.op == '-' && negatable(*n.right))
        return "-" + *left_to_right(*n.right) + "+" + n.left->leaf;
    return std::nullopt;
}

// ---- Values the line itself shows ------------------------------------------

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

// A number term's value as written, before the 16-bit wrap, capped well
// above 16 bits so that no run of digits overflows.
std::int64_t written_value(const Term& t)
{
    const char* p = t.primary;
    int base = 10;
    if (*p == '%' || *p == '@' || *p == '$') {
        base = *p == '%' ? 2 : *p == '@' ? 8 : 16;
        ++p;
    }
    constexpr std::int64_t cap = std::int64_t{1} << 32;
    std::int64_t v = 0;
    for (; p < t.end; ++p)
        v = std::min(cap, v * base + digit_values.of[static_cast<unsigned char>(*p)]);
    return v;
}

struct Step {
    int op;  // the operator before the term; 0 for the first
    Term term;
};

// The terms are gathered into one vector per thread, kept from line to
// line: a line's check allocates nothing for them.
std::vector<Step>& term_room()
{
    thread_local std::vector<Step> room;
    return room;
}

struct Expr {
    const char* prefix = nullptr;  // the expression with its '<' or '>'
    const char* start = nullptr;   // after the prefix
    const char* end = nullptr;
    std::vector<Step>& terms = term_room();
};

// An expression of numbers and characters alone, computed as the assembler
// does and exactly, to see where the exact value leaves 16 bits.
struct Constant {
    bool known = false;
    std::int16_t value = 0;
    const char* wrapped_at = nullptr;  // the term or operator where it first leaves 16 bits
    const char* wrapped_upto = nullptr;
    std::int16_t wrapped_value = 0;
};

bool apply(int op, std::int64_t& exact, std::int16_t& value, std::int64_t x, std::int16_t v)
{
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
        if (b == 0 || x == 0 || (a == -32768 && b == -1))
            return false;
        exact = op == '/' ? exact / x : exact % x;
        value = static_cast<std::int16_t>(op == '/' ? a / b : a % b);
        return true;
    }
}

// The values that equ statements above gave their names, where the line
// itself showed them (numbers and such names alone).
using EquValues = std::unordered_map<std::string, std::int16_t>;

Constant constant_of(const Expr& e, engine::Cpu cpu, const EquValues* values)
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
            const auto known = values->find(text_of(t.primary, t.end));
            if (known == values->end())
                return c;
            x = v = known->second;
        } else if (t.kind != TermKind::EMPTY) {
            return c;
        }
        if (t.negate) {
            x = -x;
            v = static_cast<std::int16_t>(-v);
        }
        const bool fits = x >= -32768 && x <= 0xFFFF;
        if (s.op == 0) {
            exact = x;
            c.value = v;
        } else if (!apply(s.op, exact, c.value, x, v)) {
            return c;
        }
        if (c.wrapped_at == nullptr && (!fits || exact < -32768 || exact > 0xFFFF)) {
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

// ---- One line --------------------------------------------------------------

class LineCheck {
public:
    // Works on the line without its newline, as the assembler's operand
    // field ends at the end of the text.
    LineCheck(const char* text, engine::Cpu cpu) : LineCheck(text, text_length(text), cpu) {}
    // With the values of the equ statements read so far.
    LineCheck(const char* text, std::size_t n, engine::Cpu cpu, const EquValues& values) : LineCheck(text, n, cpu)
    {
        values_ = &values;
    }
    // A text of length n; one that ends there is read in place.
    LineCheck(const char* text, std::size_t n, engine::Cpu cpu) : cpu_(cpu)
    {
        if (text[n] == '\0') {
            text_ = text;
        } else if (n < sizeof short_) {
            std::memcpy(short_, text, n);
            short_[n] = '\0';
            text_ = short_;
        } else {
            long_.assign(text, n);
            text_ = long_.c_str();
        }
    }

    LineCheck(const LineCheck&) = delete;
    LineCheck& operator=(const LineCheck&) = delete;

    std::vector<Trap> run(std::int64_t line);
    // After run: 1 for a line that turns the listing on, 0 off, else -1.
    int listing() const { return listing_; }
    // After run: the column from which the assembler reads nothing of the
    // line (0 for a comment line), or -1 where that is not known.
    // After run: the value an equ statement gives its label, when the line
    // shows it.
    std::optional<std::int16_t> equ_value() const { return equ_value_; }
    int unread_from() const { return read_end_ == nullptr ? -1 : static_cast<int>(read_end_ - text_); }
    // After run: the label field of a statement; empty for other lines.
    std::string_view label() const { return statement_ ? fields_.label : std::string_view(); }

private:
    int column(const char* p) const { return static_cast<int>(p - text_) + 1; }
    void add(const char* name, const char* at, std::string message, std::string note, std::optional<Fix> fix = {})
    {
        traps_.push_back(Trap{name, column(at), std::move(message), std::move(note), std::move(fix)});
    }

    bool label_field(const Fields& f);
    bool mnemonic_field(const Fields& f);
    const char* expression(const char* p);
    bool parentheses(const Expr& e);
    bool number_range(const Expr& e);
    bool precedence_of(const Expr& e);
    static bool size_idiom(const Expr& e, std::size_t k);
    static bool constant_group(const Expr& e, std::size_t k, int lowest);
    bool constant_range(const Expr& e);
    bool number_prefix(const Expr& e);
    bool number_suffix(const Expr& e);
    bool char_quote(const Expr& e);
    bool complement(const Expr& e);
    bool shift(const Expr& e);
    bool double_quote(const Expr& e);
    bool direct_star(const Expr& e);
    bool number_digit(const Expr& e);
    bool missing_operand(const OpEntry& row, const Fields& f);
    bool hash_blank(const Fields& f);
    void comma_blank(const char* comma);
    bool bit_direct(const Fields& f, const char* end);
    void immediate(const char* hash);
    void operand_blank(const Fields& f, const char* end);
    const char* indexed(const char* p);
    void data_list(const Fields& f);
    void fcc_text(const Fields& f);
    void pseudo_operand(const OpEntry& row, const Fields& f);
    void instruction_operand(const OpEntry& row, const Fields& f);
    void hc11_bit(const OpEntry& row, const Fields& f);
    void hc11_bit_comma(const char* p, const char* comma, const char* word_end, const std::string& op);
    const char* hd6301_bit(const char* p);
    const char* mask_memory(const char* p);
    void opt_words(const Fields& f);

    char short_[LINE_SIZE];
    std::string long_;
    const char* text_;
    engine::Cpu cpu_;
    Fields fields_;
    bool statement_ = false;  // fields_ holds the line's fields
    int listing_ = -1;
    std::vector<Trap> traps_;
    const OpEntry* row_ = nullptr;
    bool byte_ = false;               // the expression being read gives one byte
    Expr expr_;                       // the expression read last
    const char* read_end_ = nullptr;  // where the assembler stops reading the line
    const EquValues* values_ = nullptr;
    std::optional<std::int16_t> equ_value_;
};

std::vector<Trap> LineCheck::run(std::int64_t line)
{
    statement_ = split_line(text_, fields_);
    if (line == 1 && std::strncmp(text_, "\xEF\xBB\xBF", 3) == 0) {
        add("bom", text_, "the file begins with a UTF-8 byte-order mark, which is read as text of this line",
            "save the file without a byte-order mark");
        return std::move(traps_);
    }
    if (!statement_) {
        read_end_ = text_;  // a comment line is not read at all
        return {};
    }
    const Fields& f = fields_;
    const OpEntry* row = f.op.empty() ? nullptr : look(f.op, cpu_);
    row_ = row;
    if (row != nullptr && row->op_class == CL_PSEUDO && row->opcode == PS_OPT) {
        // do_opt tries l before nol.
        const std::string operand(f.operand);
        listing_ = head(operand.c_str(), OPT_LIST) ? 1 : head(operand.c_str(), OPT_NOLIST) ? 0 : -1;
    }
    if (label_field(f) || mnemonic_field(f) || row == nullptr)
        return std::move(traps_);
    if (row->op_class == CL_PSEUDO)
        pseudo_operand(*row, f);
    else
        instruction_operand(*row, f);
    return std::move(traps_);
}

// A ';' or a ':' inside the label field: true when the line got its trap.
bool LineCheck::label_field(const Fields& f)
{
    const std::string_view label = f.label;
    if (const std::size_t semi = label.find(';'); semi != std::string_view::npos) {
        if (semi == 0)
            add("comment", label.data(), "';' in column 1 begins a label, not a comment",
                "begin a comment line with '*' in column 1");
        else
            add("comment", label.data() + semi,
                "a comment needs a blank before it: '" + std::string(label) + "' is all one label",
                "write a blank before ';'");
        return true;
    }
    const std::size_t colon = label.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view rest = label.substr(colon + 1);
    if (rest.empty() || look(rest, cpu_) == nullptr)
        return false;
    std::string line = text_of(text_, f.operand.data() + f.operand.size());
    line.insert(colon + 1, " ");
    add("label-colon", label.data() + colon,
        "'" + std::string(label) + "' is all one label: '" + std::string(rest) + "' is not taken as the mnemonic",
        "write a blank after the colon: " + line);
    return true;
}

// A comment written into the mnemonic field: true when the line got its trap.
bool LineCheck::mnemonic_field(const Fields& f)
{
    const std::string_view op = f.op;
    if (op.empty())
        return false;
    if (op[0] == '*') {
        add("comment", op.data(), "'*' begins a comment only in column 1; here it is read as a mnemonic",
            f.label.empty() ? "move the '*' to column 1"
                            : "put the comment on a line of its own, with '*' in column 1");
        return true;
    }
    const std::size_t semi = op.find(';');
    if (semi == std::string_view::npos)
        return false;
    if (semi == 0) {
        add("comment", op.data(),
            "';' begins a comment only after a mnemonic or an operand; here it is read as a mnemonic",
            "put the comment on a line of its own, with '*' in column 1");
        return true;
    }
    const std::string_view mnemonic = op.substr(0, semi);
    if (look(mnemonic, cpu_) == nullptr)
        return false;
    add("comment", op.data() + semi,
        "a comment needs a blank before it: '" + std::string(op) + "' is read as one mnemonic",
        "write " + std::string(mnemonic) + " " + std::string(op.substr(semi)));
    return true;
}

// Checks the expression at p as the evaluator reads it; returns its end.
const char* LineCheck::expression(const char* p)
{
    Expr& e = expr_;
    e.terms.clear();
    e.prefix = p;
    e.start = p + (size_prefix(p) != 0);
    e.end = scan_expression(p, [&e](int op, const Term& t) { e.terms.push_back(Step{op, t}); });
    // Most expressions end at a blank, a comma or the end of the text; the
    // checks of what stopped the evaluator need another character there.
    const int next = static_cast<unsigned char>(*e.end);
    const bool stopped = next != '\0' && next != ',' && !delim(next);
    if (stopped && parentheses(e))
        return e.end;
    if (number_range(e) || precedence_of(e) || constant_range(e) || !stopped)
        return e.end;
    if (number_prefix(e) || number_suffix(e) || number_digit(e) || char_quote(e) || complement(e) || shift(e))
        return e.end;
    if (!direct_star(e))
        double_quote(e);
    return e.end;
}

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
    add("parentheses", end, "'(' does not group: the expression ends before it, and the rest is ignored", note);
    return true;
}

// A number written with more than 16 bits.
bool LineCheck::number_range(const Expr& e)
{
    for (const Step& s : e.terms) {
        // 65536 and $10000 are the shortest numbers past 16 bits.
        if (s.term.kind != TermKind::NUMBER || s.term.end - s.term.primary < 5 || written_value(s.term) <= 0xFFFF)
            continue;
        add("overflow", s.term.primary,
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
        add("precedence", raised, text_of(e.start, e.end) + " is " + as_written + ", not " + grouped(*meant), note);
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
    const Constant c = constant_of(e, cpu_, values_);
    if (!c.known || c.wrapped_at == nullptr)
        return false;
    add("overflow", c.wrapped_at,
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
    add("number-prefix", last.primary, written + " is read as 0, and the text after the 0 is ignored",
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
    add("number-suffix", last.primary,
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
    add("char-quote", end, "a character constant has one quote: this second quote ends the operand",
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
    add("complement", e.end,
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
    add("shift", e.end,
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
    add("double-quote", e.end,
        data ? std::string("'\"' begins no string in fcb: the item is 0, and the list ends before it")
             : std::string("'\"' begins no string or character: the value is 0, and the operand ends before it"),
        note);
    return true;
}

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
            add("org-label", f.label.data(),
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
            add("trailing-comma", comma, "a comma at the end of the list adds an item of 0",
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
    add("fcc-list", comma, "the text ends at its closing delimiter: '" + text_of(comma, rest) + "' is not read",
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
    add("operand-blank", q, "a blank ends the operand: '" + text_of(q, word_end) + "' is not read",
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
                    add("opt-list", read_end_,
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
            add("opt-case", f.operand.data(),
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
        add("high-byte", e.prefix,
            "'>' asks for the 16-bit form, not the high byte: an 8-bit immediate keeps the low byte of " + x,
            "write #" + x + "&$FF00/256 for the high byte");
        return;
    }
    const Constant c = constant_of(e, cpu_, values_);
    if (c.known && c.value > 255 && *e.prefix != '<') {
        char low[8];
        std::snprintf(low, sizeof low, "$%02X", static_cast<unsigned>(c.value & 0xFF));
        add("immediate-range", e.start, "an 8-bit immediate keeps the low byte: #" + x + " is read as #" + low,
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
    add("comma-blank", comma + 1,
        "a blank after the comma ends the operand: the address is 0, and '" + text_of(q, word_end) + "' is not read",
        "write " + std::string(fields_.op) + " " + operand + " without blanks",
        Fix{column(comma + 1), static_cast<int>(q - comma - 1), ""});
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
    add("direct-star", e.start,
        "'*' is the location counter, not a mark of the direct form: the operand is *, and '" +
            text_of(e.end, word_end) + "' is not read",
        "write " + std::string(fields_.op) + " <" + address + " for the direct form",
        Fix{column(e.start), static_cast<int>(word_end - e.start), "<" + address});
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
    add("number-digit", e.end,
        "'" + text_of(e.end, e.end + 1) + "' is no digit of " + kind + " number: " + text_of(last.primary, word_end) +
            " is read as " + text_of(last.primary, last.end) + ", and the rest is ignored",
        std::string(kind) + " number has the digits " + digits);
    return true;
}

// An instruction that reads an operand, written without one: the empty
// expression, 0, is its address (ldaa alone is ldaa 0).
bool LineCheck::missing_operand(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    if (row.op_class == CL_INHERENT || row.op_class == CL_PAGE2_INHERENT || (*p != '\0' && *p != ';'))
        return false;
    read_end_ = p;
    add("missing-operand", f.op.data(),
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
    add("operand-blank", p + 1,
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
    const Constant c = constant_of(e, cpu_, values_);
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
    add("bit-direct", e.start,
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
            add("bset-comma", q, "a comma after the index register leaves the mask empty: the mask is 0",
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
        add("bset-comma", comma + 1,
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
    add("bset-comma", comma,
        "the comma makes this the X-indexed form: offset " + text_of(p, comma) +
            (mask_text.empty() ? ", and the mask is empty, so 0" : ", and the mask is read from '" + mask_text + "'"),
        "write " + op + " " + fixed + "; a blank separates the address and the mask");
}

// A continued line whose join lies in text the assembler does not read: the
// backslash that ended a comment took the next line into it. The line's bytes
// are split at their newlines again; a line read in pieces of the cutter's
// length, or holding a NUL, does not come back the same and is passed over.
void swallowed_lines(std::string_view raw, std::string_view text, std::int64_t first, int unread,
                     std::vector<FileTrap>& out)
{
    std::vector<std::string_view> physical;
    while (!raw.empty()) {
        const std::size_t nl = raw.find('\n');
        std::string_view line = raw.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        physical.push_back(line);
        raw.remove_prefix(nl == std::string_view::npos ? raw.size() : nl + 1);
    }
    std::string joined;
    std::vector<std::size_t> joins;
    for (std::size_t i = 0; i + 1 < physical.size(); ++i) {
        if (physical[i].empty() || physical[i].back() != '\\')
            return;
        joined += physical[i].substr(0, physical[i].size() - 1);
        joins.push_back(joined.size());
    }
    if (physical.empty() || joined + std::string(physical.back()) != text)
        return;
    for (std::size_t i = 0; i < joins.size(); ++i) {
        const std::string_view next = physical[i + 1];
        if (static_cast<int>(joins[i]) < unread || next.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        const std::int64_t line = first + static_cast<std::int64_t>(i);
        out.push_back(FileTrap{line,
                               Trap{"comment-continued", static_cast<int>(physical[i].size()),
                                    "the backslash at the end of this comment continues the line: line " +
                                        std::to_string(line + 1) + " is read as part of the comment",
                                    "remove the backslash, or write another character after it"},
                               std::string(physical[i])});
    }
}

// The last line of a source that ended inside a continued line.
FileTrap lost_line(std::string_view bytes, const LogicalLines& lines)
{
    const bool newline = !bytes.empty() && bytes.back() == '\n';
    std::string_view last = newline ? bytes.substr(0, bytes.size() - 1) : bytes;
    last = last.substr(last.rfind('\n') == std::string_view::npos ? 0 : last.rfind('\n') + 1);
    if (!last.empty() && last.back() == '\r')
        last.remove_suffix(1);
    return FileTrap{
        lines.number(),
        Trap{"lost-line", lines.dropped_column(),
             newline ? "the file ends after a line that ends in a backslash: the statement waits for its "
                       "continuation and is dropped"
                     : "with no newline at the end of the file, the backslash before the last character makes "
                       "this line wait for a continuation, and the statement is dropped",
             newline ? "remove the backslash, or add a line after this one" : "end the file with a newline"},
        std::string(last.substr(0, 252))};
}

}  // namespace

const std::span<const char* const> trap_names{names};

TrapSwitches::TrapSwitches() : on_(std::size(names), true), error_(std::size(names), as_all) {}

namespace {

std::size_t name_index(std::string_view name)
{
    return static_cast<std::size_t>(std::find(std::begin(names), std::end(names), name) - std::begin(names));
}

}  // namespace

bool TrapSwitches::set_error(std::string_view name, Error value)
{
    const std::size_t i = name_index(name);
    if (i == std::size(names))
        return false;
    error_[i] = value;
    if (value == yes)
        on_[i] = true;
    return true;
}

bool TrapSwitches::set(std::string_view option)
{
    if (option == "error" || option == "no-error") {
        all_error_ = option == "error";
        return true;
    }
    if (option.starts_with("error="))
        return set_error(option.substr(6), yes);
    if (option.starts_with("no-error="))
        return set_error(option.substr(9), no);
    const bool value = !option.starts_with("no-");
    if (!value)
        option.remove_prefix(3);
    if (option == "traps" || option == "all" || option == "extra") {
        on_.assign(on_.size(), value);
        return true;
    }
    const std::size_t i = name_index(option);
    if (i == std::size(names))
        return false;
    on_[i] = value;
    return true;
}

bool TrapSwitches::any() const { return std::find(on_.begin(), on_.end(), true) != on_.end(); }

bool TrapSwitches::on(std::string_view name) const
{
    const std::size_t i = name_index(name);
    return i < on_.size() && on_[i];
}

bool TrapSwitches::fails(const char* name) const
{
    const std::size_t i = name == nullptr ? error_.size() : name_index(name);
    return i < error_.size() && error_[i] != as_all ? error_[i] == yes : all_error_;
}

std::vector<Trap> line_traps(const char* text, std::int64_t line, engine::Cpu cpu)
{
    return LineCheck(text, cpu).run(line);
}

namespace {

std::string_view raw_of(std::string_view bytes, const SourceCheck& check, const LogicalLines& lines)
{
    return bytes.substr(check.next_offset(), lines.offset() - check.next_offset());
}

}  // namespace

SourceTraps source_traps(std::string_view bytes, engine::Cpu cpu, SourceWants wants)
{
    SourceTraps result;
    if (!wants.traps) {
        LogicalLines lines(bytes);
        Fields fields;
        while (const char* text = lines.next())
            if (wants.labels && split_line(text, fields) && !fields.label.empty())
                result.labels.push_back(SourceLabel{lines.number(), std::string(fields.label)});
        return result;
    }
    SourceCheck check(cpu, wants);
    LogicalLines lines(bytes);
    std::size_t length = 0;
    while (const char* text = lines.next_text(length))
        check.line(std::string_view(text, length), lines.number(), lines.offset(), raw_of(bytes, check, lines));
    return check.finish(bytes);
}

void SourceCheck::line(std::string_view text, std::int64_t number, std::size_t end, std::string_view raw)
{
    const std::int64_t first = number_ + 1;
    LineCheck check(text.data(), text.size(), cpu_, values_);
    std::vector<Trap> traps = check.run(number);
    if (number > first && check.unread_from() >= 0)
        swallowed_lines(raw, text, first, check.unread_from(), result_.traps);
    for (Trap& t : traps)
        result_.traps.push_back(FileTrap{number, std::move(t), std::string(text)});
    from_ = end;
    number_ = number;
    if (const auto value = check.equ_value())
        values_.emplace(std::string(check.label()), *value);
    if (wants_.labels && !check.label().empty())
        result_.labels.push_back(SourceLabel{number, std::string(check.label())});
    if (check.listing() >= 0)
        listing_ = check.listing() == 1;
    if (!listing_)
        return;
    if (!result_.listed.empty() && result_.listed.back().last + 1 == number)
        ++result_.listed.back().last;
    else
        result_.listed.push_back(LineRun{number, number});
}

SourceTraps SourceCheck::finish(std::string_view bytes)
{
    return finish(End{bytes, 0, bytes.substr(0, 252), bytes.find('\n') != std::string_view::npos,
                      bytes.find('\r') != std::string_view::npos});
}

SourceTraps SourceCheck::finish(const End& end)
{
    const std::size_t base = end.tail_at;
    if (from_ >= base && from_ - base < end.tail.size()) {
        const std::size_t at = from_;  // where the lines not yet given begin
        LogicalLines rest(end.tail.substr(at - base), number_);
        std::size_t length = 0;
        while (const char* text = rest.next_text(length)) {
            const std::size_t stop = at + rest.offset();
            line(std::string_view(text, length), rest.number(), stop, end.tail.substr(from_ - base, stop - from_));
        }
        number_ = rest.number();
        if (rest.dropped())
            result_.traps.push_back(lost_line(end.tail, rest));
    }
    result_.lines = number_;
    if (!end.line_feed && end.carriage_return)
        result_.traps.insert(
            result_.traps.begin(),
            FileTrap{1,
                     Trap{"cr-line-ends", 1,
                          "the lines of this file end in a carriage return alone, which ends "
                          "no line: the file is read in pieces of 253 characters",
                          "convert the line ends to LF or CR LF"},
                     std::string(end.head.substr(0, std::min<std::size_t>(end.head.find('\r'), 252)))});
    return std::move(result_);
}
