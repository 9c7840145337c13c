// SPDX-License-Identifier: GPL-3.0-or-later
// One line's check: its fields, its mnemonic, and which operand reading
// it takes.
#include "traps/line_check.h"

#include <algorithm>
#include <cstdio>

#include "core/optable.h"
#include "core/scan.h"
#include "core/spellings.h"
#include "traps/meant.h"
#include "traps/rows.h"

namespace checks {

std::vector<Trap> LineCheck::run(std::int64_t line)
{
    statement_ = split_line(text_, fields_);
    if (line == 1 && std::strncmp(text_, "\xEF\xBB\xBF", 3) == 0) {
        add(Warning::bom, text_, "the file begins with a UTF-8 byte-order mark, which is read as text of this line",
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
    if (label_field(f) || mnemonic_field(f))
        return std::move(traps_);
    if (row == nullptr) {
        word_operand(f);
        return std::move(traps_);
    }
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
            add(Warning::comment, label.data(), "';' in column 1 begins a label, not a comment",
                "begin a comment line with '*' in column 1");
        else
            add(Warning::comment, label.data() + semi,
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
    add(Warning::label_colon, label.data() + colon,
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
        add(Warning::comment, op.data(), "'*' begins a comment only in column 1; here it is read as a mnemonic",
            f.label.empty() ? "move the '*' to column 1"
                            : "put the comment on a line of its own, with '*' in column 1");
        return true;
    }
    const std::size_t semi = op.find(';');
    if (semi == std::string_view::npos)
        return false;
    if (semi == 0) {
        add(Warning::comment, op.data(),
            "';' begins a comment only after a mnemonic or an operand; here it is read as a mnemonic",
            "put the comment on a line of its own, with '*' in column 1");
        return true;
    }
    const std::string_view mnemonic = op.substr(0, semi);
    if (look(mnemonic, cpu_) == nullptr)
        return false;
    add(Warning::comment, op.data() + semi,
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

}  // namespace checks
