// SPDX-License-Identifier: GPL-3.0-or-later
#include "traps/notes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "core/lex.h"
#include "core/scan.h"
#include "core/spellings.h"
#include "core/split.h"
#include "core/words.h"
#include "traps/rows.h"

namespace {

constexpr std::string_view UNDEFINED = MSG_UNDEFINED;
constexpr std::string_view UNRECOGNIZED = MSG_UNRECOGNIZED;
constexpr std::string_view OUT_OF_RANGE = MSG_OUT_OF_RANGE;
constexpr std::string_view INDEXED_ASSUMED = MSG_INDEXED_ASSUMED;

// The edit distance of a and b when it is at most 2, else 3.
int distance(std::string_view a, std::string_view b)
{
    if (a.size() > b.size() + 2 || b.size() > a.size() + 2)
        return 3;
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        int lowest = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
            lowest = std::min(lowest, row[j]);
        }
        if (lowest > 2)
            return 3;
    }
    return std::min(row[b.size()], 3);
}

const engine::Symbol* symbol(std::span<const engine::Symbol> symbols, std::string_view name)
{
    const auto at = std::lower_bound(symbols.begin(), symbols.end(), name,
                                     [](const engine::Symbol& s, std::string_view n) { return s.name < n; });
    return at != symbols.end() && at->name == name ? &*at : nullptr;
}

// A copy of the line the scanners can read in place: they stop at a NUL.
struct Text {
    explicit Text(std::string_view line) : copy(line) {}
    std::string copy;
    const char* at(std::size_t offset) const { return copy.c_str() + offset; }
    int column(const char* p) const { return static_cast<int>(p - copy.c_str()) + 1; }
};

bool is_register(const char* p)
{
    const int c = mapdn(static_cast<unsigned char>(*p));
    return (c == 'x' || c == 'y') && word_stop.has(static_cast<unsigned char>(p[1]));
}

// Calls on_term for each term of each expression the operand holds, as far
// as the assembler reads it: expressions joined by commas (an index
// register's letter is none), or, in the 68HC11's bit forms, by blanks.
template <typename OnTerm>
void operand_terms(const Fields& f, const OpEntry* row, engine::Cpu cpu, OnTerm&& on_term)
{
    // After the address, the mask, and a branch's target: the rest is comment.
    int blank_fields = 0;
    if (row != nullptr && cpu == engine::Cpu::hc11)
        blank_fields = row->op_class == CL_BIT_SET_CLEAR ? 1 : row->op_class == CL_BIT_BRANCH ? 2 : 0;
    const char* p = f.operand.data();
    for (int field = 0; field < 8; ++field) {
        const char* end = scan_expression(p, [&on_term](int, const Term& t) { on_term(t); });
        if (*end == ',' && !is_register(end + 1)) {
            p = end + 1;
        } else if (blank_fields-- > 0) {
            while (*end != '\0' && !delim(static_cast<unsigned char>(*end)))
                ++end;
            p = skip_white(end);
        } else {
            return;
        }
    }
}

std::string quoted_list(const std::vector<std::string_view>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + "'" + std::string(names[i]) + "'";
    return list;
}

// The names within two edits of name, the nearest first (at most three).
template <typename Names>
std::vector<std::string_view> near_names(std::string_view name, const Names& names)
{
    std::vector<std::string_view> found[3];
    for (const std::string_view candidate : names)
        if (const int d = distance(name, candidate); d < 3 && candidate != name)
            found[d].push_back(candidate);
    for (auto& f : found)
        if (!f.empty()) {
            f.resize(std::min<std::size_t>(f.size(), 3));
            return f;
        }
    return {};
}

std::optional<MessageNote> undefined(const Text& t, const Fields& f, const MessageLine& line)
{
    const OpEntry* row = f.op.empty() ? nullptr : look(f.op, line.cpu);
    std::vector<std::string_view> unknown;
    operand_terms(f, row, line.cpu, [&](const Term& term) {
        if (term.kind != TermKind::SYMBOL)
            return;
        const std::string_view name(term.primary, static_cast<std::size_t>(term.end - term.primary));
        if (symbol(line.symbols, name) == nullptr)
            unknown.push_back(name);
    });
    if (unknown.empty())
        return std::nullopt;
    // The same line expanded twice gives its messages again, in order.
    const std::string_view name = unknown[static_cast<std::size_t>(line.undefined_before) % unknown.size()];
    std::string said = "'";
    said.append(name).append("' is not defined");
    MessageNote note{t.column(name.data()), static_cast<int>(name.size()), std::move(said), std::nullopt};
    if (!line.suggest)
        return note;
    // A plain list of the names: clang 14 cannot read a transform_view
    // of libstdc++ 12 as a range, and this runs only on an error.
    std::vector<std::string_view> names;
    names.reserve(line.symbols.size());
    for (const engine::Symbol& s : line.symbols)
        names.push_back(s.name);
    const std::vector<std::string_view> near = near_names(name, names);
    if (near.empty())
        return note;
    note.note += "; did you mean " + quoted_list(near) + "?";
    if (near.size() == 1)
        note.fix = Fix{note.column, note.length, std::string(near[0])};
    return note;
}

// Other assemblers' words for this language's, sorted by the word.
struct Spelling {
    std::string_view word;
    std::string_view here;
    std::string_view whose;
};
// clang-format off
constexpr Spelling spellings[] = {
    {".ascii", "fcc", "GNU as's"},
    {".byte", "fcb", "GNU as's"},
    {".db",   "fcb", "other assemblers'"},
    {".ds",   "rmb", "other assemblers'"},
    {".dw",   "fdb", "other assemblers'"},
    {".equ",  "equ", "GNU as's"},
    {".org",  "org", "GNU as's"},
    {".skip", "rmb", "GNU as's"},
    {".space", "rmb", "GNU as's"},
    {".word", "fdb", "GNU as's"},
    {"=",     "equ", "other assemblers'"},
    {"db",    "fcb", "other assemblers'"},
    {"dc.b",  "fcb", "dasm's"},
    {"dc.w",  "fdb", "dasm's"},
    {"ds",    "rmb", "other assemblers'"},
    {"ds.b",  "rmb", "dasm's"},
    {"dw",    "fdb", "other assemblers'"},
};
// clang-format on
static_assert(std::is_sorted(std::begin(spellings), std::end(spellings),
                             [](const Spelling& a, const Spelling& b) { return a.word < b.word; }));

std::string lower(std::string_view word)
{
    std::string folded(word);
    for (char& c : folded)
        c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
    return folded;
}

const Spelling* other_spelling(std::string_view op)
{
    const std::string word = lower(op);
    const auto at = std::lower_bound(std::begin(spellings), std::end(spellings), word,
                                     [](const Spelling& s, const std::string& w) { return s.word < w; });
    return at != std::end(spellings) && at->word == word ? at : nullptr;
}

const char* cpu_name(engine::Cpu cpu) { return cpu == engine::Cpu::hc11 ? "68HC11" : "HD6301"; }
const char* cpu_option(engine::Cpu cpu) { return cpu == engine::Cpu::hc11 ? "-m 68hc11" : "-m hd6301"; }

// A comment in the mnemonic field, or a control character there (a lone
// carriage return), is a trap's to tell.
bool trap_field(std::string_view op)
{
    return op.empty() || op[0] == '*' ||
           std::any_of(op.begin(), op.end(), [](char c) { return c == ';' || static_cast<unsigned char>(c) < 0x20; });
}

std::optional<MessageNote> unrecognized(const Text& t, const Fields& f, const MessageLine& line)
{
    if (trap_field(f.op))
        return std::nullopt;
    const int column = t.column(f.op.data());
    const int length = static_cast<int>(f.op.size());
    const std::string op(f.op);
    // Only a run without the words refuses one.
    if (word_look(lower(op).c_str()) != nullptr)
        return MessageNote{column, length,
                           "'" + op + "' is a word of asm6801's language, which --no-extensions turns off",
                           std::nullopt};
    if (const Spelling* s = other_spelling(op))
        return MessageNote{column, length,
                           "'" + op + "' is " + std::string(s->whose) + " spelling: write " + std::string(s->here),
                           Fix{column, length, std::string(s->here)}};
    const engine::Cpu other = line.cpu == engine::Cpu::hc11 ? engine::Cpu::hd6301 : engine::Cpu::hc11;
    if (const OpEntry* row = look(op, other); row != nullptr && row->op_class != CL_PSEUDO)
        return MessageNote{column, length,
                           "'" + op + "' is an instruction of the " + cpu_name(other) + ", not of the " +
                               cpu_name(line.cpu) + ": assemble for the " + cpu_name(other) + " with " +
                               cpu_option(other),
                           std::nullopt};
    const char* first = f.operand.data();
    const char* first_end = first;
    while (!word_stop.has(static_cast<unsigned char>(*first_end)))
        ++first_end;
    if (f.label.empty() && first_end != first && look(std::string_view(first, first_end - first), line.cpu))
        return MessageNote{column, length,
                           "'" + op + "' is read as the mnemonic: a label starts in column 1, with no blank before it",
                           Fix{1, column - 1, ""}};
    std::vector<std::string_view> mnemonics;
    for (const OpEntry& row : rows_of(line.cpu))
        mnemonics.push_back(row.mnemonic);
    for (const OpEntry& row : pseudo)
        mnemonics.push_back(row.mnemonic);
    const std::vector<std::string_view> near = near_names(lower(op), mnemonics);
    if (near.empty())
        return std::nullopt;
    return MessageNote{column, length, "did you mean " + quoted_list(near) + "?",
                       near.size() == 1 ? std::optional<Fix>(Fix{column, length, std::string(near[0])}) : std::nullopt};
}

// The value of the expression at p, computed as the evaluator does, with
// the symbols of the assembly and the statement's address; none where a
// name is undefined or a quotient has no value.
std::optional<std::int16_t> value_of(const char* p, const MessageLine& line)
{
    bool known = true;
    std::int16_t value = 0;
    scan_expression(p, [&](int op, const Term& t) {
        std::int16_t v = t.value;
        if (t.kind == TermKind::LOCATION) {
            v = static_cast<std::int16_t>(line.address);
        } else if (t.kind == TermKind::CHARACTER) {
            v = character_value(description(line.cpu).char_signed, t.value);
        } else if (t.kind == TermKind::SYMBOL) {
            const std::string_view name(t.primary, static_cast<std::size_t>(t.end - t.primary));
            const engine::Symbol* s = symbol(line.symbols, name);
            known = known && s != nullptr;
            v = s != nullptr ? s->value : 0;
        }
        if (t.negate)
            v = static_cast<std::int16_t>(-v);
        const int a = value;
        switch (op) {
        case 0: value = v; break;
        case '+': value = static_cast<std::int16_t>(a + v); break;
        case '-': value = static_cast<std::int16_t>(a - v); break;
        case '*': value = static_cast<std::int16_t>(a * v); break;
        case '&': value = static_cast<std::int16_t>(a & v); break;
        case '|': value = static_cast<std::int16_t>(a | v); break;
        case '^': value = static_cast<std::int16_t>(a ^ v); break;
        default:
            if (v == 0 || (a == -32768 && v == -1))
                known = false;
            else
                value = static_cast<std::int16_t>(op == '/' ? a / v : a % v);
        }
    });
    return known ? std::optional<std::int16_t>(value) : std::nullopt;
}

std::optional<MessageNote> out_of_range(const Text& t, const Fields& f, const MessageLine& line)
{
    const OpEntry* row = f.op.empty() || !line.placed ? nullptr : look(f.op, line.cpu);
    if (row == nullptr || (row->op_class != CL_RELATIVE && row->op_class != CL_BIT_BRANCH))
        return std::nullopt;
    const char* p = f.operand.data();
    for (int field = row->op_class == CL_BIT_BRANCH ? 2 : 0; field > 0; --field) {
        while (*p != '\0' && !delim(static_cast<unsigned char>(*p)))
            ++p;
        p = skip_white(p);
    }
    const std::optional<std::int16_t> target = value_of(p, line);
    if (!target)
        return std::nullopt;
    const int next = static_cast<std::uint16_t>(line.address + line.size);
    const auto distance = static_cast<std::int16_t>(*target - next);
    char text[160];
    std::snprintf(text, sizeof text,
                  "the target $%04X is %d bytes %s the end of the branch at $%04X; a branch reaches from 128 bytes "
                  "before its end to 127 after it",
                  static_cast<unsigned>(static_cast<std::uint16_t>(*target)), distance < 0 ? -distance : distance,
                  distance < 0 ? "before" : "after", static_cast<unsigned>(next));
    const char* end = p;
    while (*end != '\0' && !delim(static_cast<unsigned char>(*end)))
        ++end;
    return MessageNote{t.column(p), static_cast<int>(end - p), text, std::nullopt};
}

std::optional<MessageNote> no_y(const Text& t, const Fields& f, const MessageLine& line)
{
    if (line.cpu != engine::Cpu::hd6301)
        return std::nullopt;
    const char* comma = word_comma(f.operand.data());
    if (comma == nullptr || mapdn(static_cast<unsigned char>(comma[1])) != 'y')
        return std::nullopt;
    return MessageNote{t.column(comma + 1), 1, "the HD6301 has no Y register: this is indexed by X",
                       Fix{t.column(comma + 1), 1, "x"}};
}

}  // namespace

std::optional<MessageNote> message_note(std::string_view message, const MessageLine& line)
{
    const Text t(line.text);
    Fields f;
    if (!split_line(t.at(0), f))
        return std::nullopt;
    if (message == UNDEFINED)
        return undefined(t, f, line);
    if (message == UNRECOGNIZED)
        return unrecognized(t, f, line);
    if (message == OUT_OF_RANGE)
        return out_of_range(t, f, line);
    if (message == INDEXED_ASSUMED)
        return no_y(t, f, line);
    return std::nullopt;
}

bool follows_from(std::string_view first, std::string_view second)
{
    return first == UNDEFINED && second == OUT_OF_RANGE;
}

bool RunNotes::follows(int file, std::int64_t line, bool error, std::string_view message)
{
    at_file_ = file;
    at_line_ = line;
    if (file == file_ && line == line_)
        return error && follows_from(first_, message);
    if (error) {
        file_ = file;
        line_ = line;
        first_ = message;
    }
    return false;
}

std::optional<MessageNote> RunNotes::note(std::string_view message, MessageLine line)
{
    line.suggest = line.suggest && suggested_ < suggestions;
    if (message == UNDEFINED) {
        const bool same = at_file_ == undefined_file_ && at_line_ == undefined_line_ && line.text == undefined_text_;
        undefined_seen_ = same ? undefined_seen_ + 1 : 0;
        undefined_file_ = at_file_;
        undefined_line_ = at_line_;
        undefined_text_ = line.text;
        line.undefined_before = undefined_seen_;
    }
    std::optional<MessageNote> found = message_note(message, line);
    if (found && found->note.find("did you mean") != std::string::npos)
        ++suggested_;
    return found;
}
