// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of one logical line: the class that reads the line as the
// assembler does and gathers its traps, whose parts lie in line_check.cpp
// (the fields and the dispatch), expressions.cpp and operands.cpp.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/lex.h"
#include "core/split.h"
#include "core/state.h"
#include "traps/traps.h"
#include "traps/values.h"

namespace checks {

inline std::string text_of(const char* from, const char* to)
{
    return std::string(from, static_cast<std::size_t>(to - from));
}

class LineCheck {
public:
    // Works on the line without its newline, as the assembler's operand
    // field ends at the end of the text.
    LineCheck(const char* text, engine::Cpu cpu) : LineCheck(text, text_length(text), cpu) {}
    // With the values of the names known so far.
    LineCheck(const char* text, std::size_t n, engine::Cpu cpu, const NameValues& values) : LineCheck(text, n, cpu)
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
    // After run: a check of a value met a name whose value the lines above
    // do not show, and can be made again once every value is known.
    bool waits() const { return waits_; }
    int unread_from() const { return read_end_ == nullptr ? -1 : static_cast<int>(read_end_ - text_); }
    // After run: the label field of a statement; empty for other lines.
    std::string_view label() const { return statement_ ? fields_.label : std::string_view(); }

private:
    int column(const char* p) const { return static_cast<int>(p - text_) + 1; }
    void add(Warning w, const char* at, std::string message, std::string note, std::optional<Fix> fix = {})
    {
        traps_.push_back(Trap{warning_name(w), column(at), std::move(message), std::move(note), std::move(fix)});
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
    void word_operand(const Fields& f);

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
    const NameValues* values_ = nullptr;
    std::optional<std::int16_t> equ_value_;
    bool waits_ = false;
    // The value of e, noting a name not yet known.
    Constant value_of(const Expr& e)
    {
        const Constant c = constant_of(e, cpu_, values_);
        waits_ = waits_ || c.unnamed;
        return c;
    }
};

}  // namespace checks
