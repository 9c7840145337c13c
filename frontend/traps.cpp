// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/traps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "core/lex.h"
#include "core/optable.h"
#include "core/scan.h"
#include "core/split.h"
#include "frontend/lines.h"
#include "hc11/table.h"
#include "hd6301/table.h"

namespace {

// Finds statements that the assembler reads otherwise than they look, and words a warning with a
// likely rewrite. source_traps runs a LineCheck over each logical line and adds the traps that
// concern the whole file. LineCheck splits the line, tries the label, then the mnemonic, then the
// operand, and leaves off at a label or mnemonic trap; its expression method compares the
// left-to-right reading with the tree from parse_meant. The switches in on_ go by position in this
// table, and a trap whose name is not listed here counts as switched off.
constexpr const char* names[] = {
    "parentheses", "precedence", "char-quote", "label-colon", "comment", "opt-case",
    "number-prefix", "bset-comma", "lost-line", "cr-line-ends", "bom", "address-wrap",
};

std::span<const OpEntry> rows_of(Cpu cpu)
{
    // Every processor other than the HC11 is looked up in the HD6301 table.
    if (cpu == Cpu::HC11)
        return std::span<const OpEntry>(hc11_table);
    return std::span<const OpEntry>(hd6301_table);
}

// The row of a mnemonic field as the assembler looks it up: folded to lower
// case and cut to the 9 characters of its buffer.
const OpEntry* look(std::string_view field, Cpu cpu)
{
    char name[OP_SIZE];
    // A longer field is cut, not refused, so a field of eleven characters is looked up by its
    // first nine.
    const std::size_t len = field.size() < OP_SIZE - 1 ? field.size() : OP_SIZE - 1;
    for (std::size_t k = 0; k < len; ++k)
        name[k] = static_cast<char>(mapdn(static_cast<unsigned char>(field[k])));
    name[len] = '\0';
    return mne_look_in(rows_of(cpu), name);
}

std::string text_of(const char* from, const char* to) { return std::string(from, static_cast<std::size_t>(to - from)); }

// ---- The reading that was likely meant ------------------------------------
//
// The usual precedence, with parentheses grouping: * / % over + - over &
// over ^ over |. The terms are the assembler's own.

int precedence(int op)
{
    switch (op) {
    case '*': case '/': case '%': return 5;
    case '+': case '-': return 4;
    case '&': return 3;
    case '^': return 2;
    // This is '|', the loosest operator. parse_meant starts from 1 and so accepts every operator,
    // and LineCheck::expression starts its minimum at 6, above them all.
    default: return 1;
    }
}

// A leaf has op 0 and no children; an operation has both children set and an empty leaf. The
// functions below follow the pointers without a test because of this.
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
        // A group without its closing parenthesis gives no tree at all. The null passes up through
        // parse_meant, and the caller then makes no proposal from it.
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
    // Stops at the first character that is no operator, or one that binds too loosely, and leaves
    // p there for the caller.
    while (left != nullptr && is_op(static_cast<unsigned char>(*p)) && precedence(*p) >= min_prec) {
        const int op = *p++;
        // Asking for one level more makes operators of equal rank group to the left: in a-b-c the
        // right side of the first '-' takes only b, giving (a-b)-c. In a+b*c the right side takes
        // b*c.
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
    // The left operand needs no parentheses, since it is computed first anyway: (a+b)*c comes out
    // as a+b*c, while a+b*c with the usual precedence comes out as a+(b*c).
    if (n.right->op != 0)
        right = "(" + right + ")";
    return grouped(*n.left) + static_cast<char>(n.op) + right;
}

bool commutes(int op) { return op == '+' || op == '*' || op == '&' || op == '|' || op == '^'; }

// Products and quotients of a leading term: negating that term negates the
// whole, so a - x*y can be written -x*y+a.
bool negatable(const Node& n)
{
    // A leaf that already has a minus sign is refused, since another in front would give "--". An
    // empty leaf has nothing to negate.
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
    // A plain term on the right can simply be appended to whatever spells the left side.
    if (n.right->op == 0) {
        auto left = left_to_right(*n.left);
        if (!left)
            return std::nullopt;
        return *left + static_cast<char>(n.op) + n.right->leaf;
    }
    // Both sides are operations here, so one result would have to be kept while the other is
    // computed.
    if (n.left->op != 0)
        return std::nullopt;
    // The left side is a single term, so the operation on the right can go first: a+b*c becomes
    // b*c+a.
    if (commutes(n.op)) {
        auto right = left_to_right(*n.right);
        if (!right)
            return std::nullopt;
        return *right + static_cast<char>(n.op) + n.left->leaf;
    }
    // a-b*c becomes -b*c+a. The optional is used without a test because negatable accepts only
    // chains whose right operands are plain terms, and these always have a spelling.
    if (n.op == '-' && negatable(*n.right))
        return "-" + *left_to_right(*n.right) + "+" + n.left->leaf;
    return std::nullopt;
}

// ---- One line --------------------------------------------------------------

class LineCheck {
public:
    // Works on the line without its newline, as the assembler's operand
    // field ends at the end of the text.
    LineCheck(const char* text, Cpu cpu) : LineCheck(text, text_length(text), cpu) {}
    // A text of length n; one that ends there is read in place.
    LineCheck(const char* text, std::size_t n, Cpu cpu) : cpu_(cpu)
    {
        // Reads the byte at text[n], so that byte must exist even when the text does not end
        // there. When it is a NUL nothing is copied, and the caller's text must then outlive this
        // object, since the fields and label() point into it.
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

    // text_ may point into short_ or long_ of this same object, and a copy would go on pointing
    // into the original.
    LineCheck(const LineCheck&) = delete;
    LineCheck& operator=(const LineCheck&) = delete;

    std::vector<Trap> run(std::int64_t line);
    // After run: 1 for a line that turns the listing on, 0 off, else -1.
    int listing() const { return listing_; }
    // After run: the label field of a statement; empty for other lines.
    std::string_view label() const { return statement_ ? fields_.label : std::string_view(); }

private:
    int column(const char* p) const { return static_cast<int>(p - text_) + 1; }
    // at must point into text_, since the column is its distance from the start of the line.
    void add(const char* name, const char* at, std::string message, std::string note)
    {
        traps_.push_back(Trap{name, column(at), std::move(message), std::move(note)});
    }

    bool label_field(const Fields& f);
    bool mnemonic_field(const Fields& f);
    const char* expression(const char* p);
    void pseudo_operand(const OpEntry& row, const Fields& f);
    void instruction_operand(const OpEntry& row, const Fields& f);
    void hc11_bit(const OpEntry& row, const Fields& f);
    void opt_words(const Fields& f);

    char short_[LINE_SIZE];
    std::string long_;
    const char* text_;
    Cpu cpu_;
    Fields fields_;
    bool statement_ = false;  // fields_ holds the line's fields
    int listing_ = -1;
    std::vector<Trap> traps_;
};

std::vector<Trap> LineCheck::run(std::int64_t line)
{
    statement_ = split_line(text_, fields_);
    // The mark is part of the line's text and would spoil what the label check sees, so no other
    // check runs on this line. The fields are already split, so label() still answers.
    if (line == 1 && std::strncmp(text_, "\xEF\xBB\xBF", 3) == 0) {
        add("bom", text_, "the file begins with a UTF-8 byte-order mark, which is read as text of this line",
            "save the file without a byte-order mark");
        return std::move(traps_);
    }
    if (!statement_)
        return {};
    const Fields& f = fields_;
    const OpEntry* row = f.op.empty() ? nullptr : look(f.op, cpu_);
    // Worked out before the label and mnemonic checks, which may return early: a line with a trap
    // in its label still turns the listing on or off.
    if (row != nullptr && row->op_class == CL_PSEUDO && row->opcode == PS_OPT) {
        // do_opt tries l before nol.
        const std::string operand(f.operand);
        listing_ = head(operand.c_str(), "l") ? 1 : head(operand.c_str(), "nol") ? 0 : -1;
    }
    // A trap in the label ends the line's checks, as does one in the mnemonic, because the fields
    // after it are then not what the user meant. Without a known row there is no telling how the
    // operand is read.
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
    // A colon alone is no trap; what follows it must be a known mnemonic. "loop:nop" is reported,
    // while "loop:" and a label with other text after the colon are not.
    if (rest.empty() || look(rest, cpu_) == nullptr)
        return false;
    std::string line = text_of(text_, f.operand.data() + f.operand.size());
    // The position in the label serves as the position in the line because the label field starts
    // in column 1. "loop:nop" is proposed as "loop: nop".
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
    // Reported only when the part before the semicolon is a mnemonic: "nop;wait" gets the proposal
    // "nop ;wait". Otherwise the field is left to the assembler.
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
    // Steps over a size prefix, which is no part of the first term and would confuse parse_meant.
    const char* start = p + (size_prefix(p) != 0);
    // The first operator above one before it, where left to right groups
    // otherwise, and the end of the term before that operator.
    int lowest = 6;
    const char* raised = nullptr;
    const char* before_raised = nullptr;
    Term last{};
    const char* end = scan_expression(p, [&](int op, const Term& t) {
        if (op != 0) {
            // In a+b*c the '+' brings lowest down to 4, and '*' with 5 is above it: raised then
            // points at '*' and before_raised at the end of b. Only the first such operator is
            // kept. The first term comes with op 0 and has no operator to weigh.
            if (raised == nullptr && precedence(op) > lowest) {
                raised = t.start - 1;
                before_raised = last.end;
            }
            lowest = std::min(lowest, precedence(op));
        }
        last = t;
    });

    // The scan stopped at a '(' where a term was due. This comes before the precedence check and
    // returns, since the part scanned so far is not the whole of what was written.
    if (*end == '(' && last.kind == TermKind::EMPTY) {
        std::string note = "expressions have no parentheses and run left to right";
        const char* q = start;
        NodePtr meant = parse_meant(q, 1);
        if (meant != nullptr) {
            // For 2*(3+4) the spelling is 3+4*2. For (a+b)*c it is a+b*c, which equals the text
            // with its parentheses taken out, so the note says just that. If there is no tree or
            // no spelling, the general note stands.
            if (auto spelling = left_to_right(*meant)) {
                std::string bare;
                for (const char* c = start; c != q; ++c)
                    if (*c != '(' && *c != ')')
                        bare += *c;
                note = "write " + *spelling + (*spelling == bare ? " without parentheses" : "") +
                       "; expressions run left to right";
            }
        }
        add("parentheses", end, "'(' does not group: the expression ends before it, and the rest is ignored",
            note);
        return end;
    }

    if (raised != nullptr) {
        const char* q = start;
        // a+b*c is reported as (a+b)*c, not a+(b*c), with b*c+a as the proposal. A tree that
        // cannot be spelled left to right gets the advice to split it. The size prefix is put back
        // in front of the proposal.
        if (NodePtr meant = parse_meant(q, 1)) {
            std::string note = "split it with equ; expressions run left to right";
            if (auto spelling = left_to_right(*meant))
                note = "write " + text_of(p, start) + *spelling + "; expressions run left to right";
            add("precedence", raised,
                text_of(start, end) + " is (" + text_of(start, before_raised) + ")" + text_of(raised, end) +
                    ", not " + grouped(*meant),
                note);
        }
    }

    const int next = static_cast<unsigned char>(*end);
    // The number read must be a lone 0, followed by x or b in either case and at least one digit
    // of that base. 0x1F is proposed as $1F, and 0b101 as %101.
    if (last.kind == TermKind::NUMBER && last.end == last.primary + 1 && *last.primary == '0' &&
        ((mapdn(next) == 'x' && digit_values.of[static_cast<unsigned char>(end[1])] < 16) ||
         (mapdn(next) == 'b' && (end[1] == '0' || end[1] == '1')))) {
        const int base = mapdn(next) == 'x' ? 16 : 2;
        const char* digits_end = end + 1;
        while (digit_values.of[static_cast<unsigned char>(*digits_end)] < base)
            ++digits_end;
        const std::string written = text_of(last.primary, digits_end);
        add("number-prefix", last.primary,
            written + " is read as 0, and the text after the 0 is ignored",
            "write " + std::string(base == 16 ? "$" : "%") + text_of(end + 1, digits_end) +
                (base == 16 ? " for a hexadecimal number" : " for a binary number"));
    }

    // A second quote matters only if more of the operand follows it: 'A'+1 is reported, but 'A'
    // before a blank or the end of the line is not, as nothing is lost there.
    if (last.kind == TermKind::CHARACTER && last.end > last.primary + 1 && next == '\'' && end[1] != '\0' &&
        !delim(static_cast<unsigned char>(end[1]))) {
        // The same operand with every closing quote taken out.
        std::string fixed;
        const char* c = fields_.operand.data();
        const char* stop = c + fields_.operand.size();
        // A blank ends the operand unless it follows a comma, where the list goes on. A quoted
        // blank does not end it, as a quote is copied together with its character. For fcb 'A','B'
        // the proposal is fcb 'A,'B.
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
    }
    return end;
}

void LineCheck::pseudo_operand(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    switch (row.opcode) {
    case PS_FCB:
    case PS_FDB:
        for (;;) {
            p = expression(skip_white(p));
            // Goes on through the list only while no trap is found: the first one already means
            // that the rest may be read differently.
            if (*p != ',' || !traps_.empty())
                break;
            ++p;
        }
        break;
    case PS_FILL:
        p = expression(p);
        if (*p == ',' && traps_.empty())
            expression(skip_white(p + 1));
        break;
    case PS_RMB:
    case PS_ZMB:
    case PS_ORG:
        expression(p);
        break;
    case PS_EQU:
        // Without a label the operand is left unchecked.
        if (!f.label.empty())
            expression(p);
        break;
    case PS_OPT:
        opt_words(f);
        break;
    default:  // fcc holds a string; the others read no operand
        break;
    }
}

void LineCheck::opt_words(const Fields& f)
{
    static constexpr const char* words[] = {"l", "nol", "c", "noc", "contc"};
    const std::string operand(f.operand);
    // A word in the right case settles it with no trap. Only when none matches is the lower-case
    // copy tried, so an unknown word gets no warning here either.
    for (const char* w : words)
        if (head(operand.c_str(), w))
            return;
    std::string lower = operand;
    for (char& c : lower)
        c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
    for (const char* w : words)
        if (head(lower.c_str(), w)) {
            // The message quotes the word as the user typed it and the note gives the lower-case
            // form: opt NOC is proposed as opt noc.
            add("opt-case", f.operand.data(), "option words are lower case: '" + operand.substr(0, std::strlen(w)) +
                                                  "' is not an option",
                "write " + std::string(f.op) + " " + w);
            return;
        }
}

void LineCheck::instruction_operand(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    switch (row.op_class) {
    case CL_INHERENT:
    case CL_PAGE2_INHERENT:
        return;  // the operand field is not read
    case CL_BIT_SET_CLEAR:
    case CL_BIT_BRANCH:
        if (cpu_ == Cpu::HC11) {
            hc11_bit(row, f);
            return;
        }
        // The bit number, a comma, the address.
        p = expression(p);
        // Whatever single character ended the first expression is stepped over as the separator.
        // The test keeps p from passing the end of the text.
        if (*p != '\0')
            ++p;
        expression(p);
        return;
    case CL_MASK_MEMORY:
        // Without the '#' for the mask there is nothing here to check.
        if (*p != '#')
            return;
        p = expression(p + 1);
        if (*p != '\0')
            ++p;
        expression(p);
        return;
    case CL_RELATIVE:
    case CL_MEMORY_ONLY:
        expression(p);
        return;
    case CL_NO_IMMEDIATE:
    case CL_X_NO_IMMEDIATE:
    case CL_Y_NO_IMMEDIATE:
        if (*p != '#')  // '#' is refused, and nothing assembled
            expression(p);
        return;
    default:
        // The '#' of an immediate operand is no part of its expression, so it is stepped over
        // first.
        expression(*p == '#' ? p + 1 : p);
        return;
    }
}

// bset, bclr, brset, brclr: the memory operand, blanks, the mask, and for
// the branches blanks and the target. A comma in the first word makes the
// operand indexed, and the two characters after the address are stepped
// over as the comma and the register letter.
void LineCheck::hc11_bit(const OpEntry& row, const Fields& f)
{
    const char* p = f.operand.data();
    // Null when the first word has no comma, which is the form with a plain address. The rest of
    // the method depends on this one choice.
    const char* comma = word_comma(p);
    const std::string op(f.op);
    const char* word_end = p;
    while (*word_end != '\0' && !delim(static_cast<unsigned char>(*word_end)))
        ++word_end;
    const int reg = comma != nullptr ? mapdn(static_cast<unsigned char>(comma[1])) : 0;
    if (comma != nullptr && reg != 'x' && reg != 'y') {
        if (reg == '\0' || delim(reg))  // an operand cut short: nothing was meant to follow
            return;
        // A single letter after the comma, as in 10,z, looks like a mistaken register, so both
        // register forms are proposed. Anything longer is taken for a mask or an address that was
        // set off by a comma.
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
        // Follows the reading of the indexed form to show where the mask would really come from.
        // In flags,$01 the expression ends at the comma, the two characters ",$" are stepped over,
        // and the mask is read from 01; the proposal is flags $01.
        for (int k = 0; k < 2 && *mask != '\0'; ++k)
            ++mask;
        mask = skip_white(mask);
        const std::string mask_text = text_of(mask, scan_expression(mask, [](int, const Term&) {}));
        add("bset-comma", comma,
            "the comma makes this the X-indexed form: offset " + text_of(p, comma) +
                (mask_text.empty() ? ", and the mask is empty, so 0" : ", and the mask is read from '" + mask_text + "'"),
            "write " + op + " " + fixed + "; a blank separates the address and the mask");
        return;
    }
    const char* q = expression(p);
    if (comma != nullptr) {
        for (int k = 0; k < 2 && *q != '\0'; ++k)
            ++q;
        // In 5,x,$80 the scan stands at the second comma after stepping over ",x". Only commas
        // from there on become blanks, so the proposal keeps the index: 5,x $80.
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
    // Only the branches have a target. It is left alone once a trap is found, since its place
    // depends on how the operand and the mask were read.
    if (row.op_class == CL_BIT_BRANCH && traps_.empty())
        expression(skip_white(q));
}

}  // namespace

const std::span<const char* const> trap_names{names};

// Every check is on until set turns it off. on_ has one entry for each name in the table, in the
// same order.
TrapSwitches::TrapSwitches() : on_(std::size(names), true) {}

bool TrapSwitches::set(std::string_view option)
{
    // "no-bom" turns bom off, and "traps" or "no-traps" sets all at once. Later calls win, so
    // "no-traps" followed by "bom" leaves only bom on. An unknown name returns false and changes
    // nothing.
    const bool value = !option.starts_with("no-");
    if (!value)
        option.remove_prefix(3);
    if (option == "traps") {
        on_.assign(on_.size(), value);
        return true;
    }
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (option == names[i]) {
            on_[i] = value;
            return true;
        }
    return false;
}

bool TrapSwitches::any() const
{
    for (const bool on : on_)
        if (on)
            return true;
    return false;
}

bool TrapSwitches::on(std::string_view name) const
{
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (name == names[i])
            return on_[i];
    return false;
}

std::vector<Trap> line_traps(const char* text, std::int64_t line, Cpu cpu) { return LineCheck(text, cpu).run(line); }

SourceTraps source_traps(std::string_view bytes, Cpu cpu, SourceWants wants)
{
    SourceTraps result;
    // For a caller that wants no traps, only the labels are gathered, without the cost of the
    // checks; lines and listed are not filled in then.
    if (!wants.traps) {
        LogicalLines lines(bytes);
        Fields fields;
        while (const char* text = lines.next())
            if (wants.labels && split_line(text, fields) && !fields.label.empty())
                result.labels.push_back(SourceLabel{lines.number(), std::string(fields.label)});
        return result;
    }
    // One newline anywhere in the file is enough to rule this out. The text shown with the trap is
    // what stands before the first carriage return, cut to 252 characters.
    if (bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos)
        result.traps.push_back(FileTrap{1,
                                        Trap{"cr-line-ends", 1,
                                             "the lines of this file end in a carriage return alone, which ends "
                                             "no line: the file is read in pieces of 253 characters",
                                             "convert the line ends to LF or CR LF"},
                                        std::string(bytes.substr(0, std::min<std::size_t>(bytes.find('\r'), 252)))});
    LogicalLines lines(bytes);
    bool listing = true;
    std::size_t length = 0;
    while (const char* text = lines.next_text(length)) {
        LineCheck check(text, length, cpu);
        for (Trap& t : check.run(lines.number()))
            result.traps.push_back(FileTrap{lines.number(), std::move(t), std::string(text, length)});
        if (wants.labels && !check.label().empty())
            result.labels.push_back(SourceLabel{lines.number(), std::string(check.label())});
        // -1 leaves the state as it was. The switching line itself follows the new state, so one
        // that turns the listing on is counted as listed and one that turns it off is not.
        if (check.listing() >= 0)
            listing = check.listing() == 1;
        if (!listing)
            continue;
        if (!result.listed.empty() && result.listed.back().last + 1 == lines.number())
            ++result.listed.back().last;
        else
            result.listed.push_back(LineRun{lines.number(), lines.number()});
    }
    result.lines = lines.number();
    if (lines.dropped()) {
        const bool newline = !bytes.empty() && bytes.back() == '\n';
        // Finds the last physical line by taking off a final newline, cutting after the newline
        // before it, and dropping a carriage return at the end. A file of a single line has no
        // earlier newline and is taken from its start.
        std::string_view last = newline ? bytes.substr(0, bytes.size() - 1) : bytes;
        last = last.substr(last.rfind('\n') == std::string_view::npos ? 0 : last.rfind('\n') + 1);
        if (!last.empty() && last.back() == '\r')
            last.remove_suffix(1);
        result.traps.push_back(FileTrap{
            lines.number(),
            Trap{"lost-line", lines.dropped_column(),
                 newline ? "the file ends after a line that ends in a backslash: the statement waits for its "
                           "continuation and is dropped"
                         : "with no newline at the end of the file, the backslash before the last character makes "
                           "this line wait for a continuation, and the statement is dropped",
                 newline ? "remove the backslash, or add a line after this one" : "end the file with a newline"},
            std::string(last.substr(0, 252))});
    }
    return result;
}
