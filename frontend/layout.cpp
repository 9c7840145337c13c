// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/layout.h"

#include <algorithm>

#include "core/optable.h"
#include "core/state.h"
#include "traps/rows.h"

namespace {

// The longest physical line the assembler reads in one piece.
constexpr std::size_t PIECE = LINE_ROOM - 2;
constexpr int TAB = 8;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view s, std::size_t i)
{
    while (i < s.size() && blank(s[i]))
        ++i;
    return i;
}

std::size_t field_end(std::string_view s, std::size_t i)
{
    while (i < s.size() && !blank(s[i]))
        ++i;
    return i;
}

// Columns are characters: the continuation bytes of UTF-8 take none.
int width(std::string_view s)
{
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Blanks from column at to column to; false where the field before reaches
// the column, which would cut it or join it to the next.
bool pad(std::string& out, int& at, int to, bool tabs)
{
    if (at >= to)
        return false;
    while (tabs && ((at - 1) / TAB + 1) * TAB + 1 <= to) {
        out += '\t';
        at = ((at - 1) / TAB + 1) * TAB + 1;
    }
    out.append(static_cast<std::size_t>(to - at), ' ');
    at = to;
    return true;
}

// The operand field's text as the comment begins after it: where the
// evaluator alone knows the end, none is told (npos).
std::size_t operand_length(std::string_view rest, const OpEntry& row, engine::Cpu cpu)
{
    const bool blanks_inside =
        (cpu == engine::Cpu::hc11 && (row.op_class == CL_BIT_SET_CLEAR || row.op_class == CL_BIT_BRANCH)) ||
        (row.op_class == CL_PSEUDO && row.opcode == PS_FCC);
    const std::size_t end = field_end(rest, 0);
    const std::string_view operand = rest.substr(0, end);
    if (blanks_inside || operand.find('\'') != std::string_view::npos || operand.ends_with(','))
        return std::string_view::npos;
    return end;
}

bool comment_only(const OpEntry& row)
{
    return row.op_class == CL_INHERENT || row.op_class == CL_PAGE2_INHERENT ||
           (row.op_class == CL_PSEUDO && row.opcode == PS_NONE);
}

}  // namespace

bool read_columns(std::string_view text, Columns& columns)
{
    int values[3] = {};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find(',', at) : text.size();
        if (end == std::string_view::npos || end == at || end - at > 3)
            return false;
        for (std::size_t k = at; k < end; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return false;
            values[i] = values[i] * 10 + (text[k] - '0');
        }
        at = end + 1;
    }
    if (values[0] < 2 || values[1] <= values[0] || values[2] <= values[1])
        return false;
    columns.mnemonic = values[0];
    columns.operand = values[1];
    columns.comment = values[2];
    return true;
}

namespace {

// Appends the line laid out to out; false, with out as it was, where the
// line stays.
bool lay_out(std::string_view line, engine::Cpu cpu, const Columns& columns, std::string& out)
{
    if (line.empty() || line[0] == '*' || line.size() > PIECE || line.ends_with('\\') ||
        line.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
        return false;
    const std::size_t label_end = field_end(line, 0);
    const std::size_t op_at = skip_blanks(line, label_end);
    const std::size_t op_end = field_end(line, op_at);
    const OpEntry* row = look(line.substr(op_at, op_end - op_at), cpu);
    if (op_at == op_end || row == nullptr)
        return false;
    const std::size_t rest_at = skip_blanks(line, op_end);
    const std::string_view rest = line.substr(rest_at);
    std::string_view operand = rest;
    std::string_view comment;
    if (comment_only(*row)) {
        operand = {};
        comment = rest;
    } else if (const std::size_t n = operand_length(rest, *row, cpu); n != std::string_view::npos) {
        operand = rest.substr(0, n);
        const std::size_t c = skip_blanks(rest, n);
        comment = c < rest.size() ? rest.substr(c) : std::string_view();
    }
    const std::size_t start = out.size();
    out += line.substr(0, label_end);
    int at = 1 + width(line.substr(0, label_end));
    const auto place = [&](std::string_view field, int column) {
        if (field.empty())
            return true;
        if (!pad(out, at, column, columns.tabs))
            return false;
        out += field;
        at += width(field);
        return true;
    };
    // Blanks that end the line are no field's: they stay.
    const bool placed = place(line.substr(op_at, op_end - op_at), columns.mnemonic) &&
                        place(operand, columns.operand) && place(comment, columns.comment);
    if (placed)
        out += rest.empty() ? line.substr(op_end) : comment.empty() ? rest.substr(operand.size()) : std::string_view();
    if (placed && out.size() - start <= PIECE)
        return true;
    out.resize(start);
    return false;
}

}  // namespace

std::string layout_line(std::string_view line, engine::Cpu cpu, const Columns& columns)
{
    std::string out;
    return lay_out(line, cpu, columns, out) ? out : std::string(line);
}

std::string layout_source(std::string_view text, engine::Cpu cpu, const Columns& columns)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    bool continued = false;  // the line before ended in a backslash
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        const std::string_view end = nl == std::string_view::npos ? std::string_view() : text.substr(nl, 1);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        const bool cr = line.ends_with('\r');
        if (cr)
            line.remove_suffix(1);
        const bool continues = line.ends_with('\\');
        if (continued || continues || !lay_out(line, cpu, columns, out))
            out += line;
        if (cr)
            out += '\r';
        out += end;
        continued = continues;
    }
    return out;
}
