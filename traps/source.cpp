// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a whole source: its lines one by one, and what only the
// source's bytes show (a comment continued by its backslash, a last line
// dropped, line ends of a lone carriage return).
#include "traps/traps.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <tuple>

#include "core/logical_lines.h"
#include "traps/line_check.h"
#include "traps/plain.h"

using checks::LineCheck;

namespace {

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
                               Trap{warning_name(Warning::comment_continued), static_cast<int>(physical[i].size()),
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
        Trap{warning_name(Warning::lost_line), lines.dropped_column(),
             newline ? "the file ends after a line that ends in a backslash: the statement waits for its "
                       "continuation and is dropped"
                     : "with no newline at the end of the file, the backslash before the last character makes "
                       "this line wait for a continuation, and the statement is dropped",
             newline ? "remove the backslash, or add a line after this one" : "end the file with a newline"},
        std::string(last.substr(0, 252))};
}

std::string_view raw_of(std::string_view bytes, const SourceCheck& check, const LogicalLines& lines)
{
    return bytes.substr(check.next_offset(), lines.offset() - check.next_offset());
}

}  // namespace

Trap wrap_trap(std::string_view text, bool after)
{
    const std::string copy(text);
    Fields f;
    const int column =
        split_line(copy.c_str(), f) && !f.op.empty() ? static_cast<int>(f.op.data() - copy.c_str()) + 1 : 1;
    return Trap{warning_name(Warning::address_wrap), column,
                after ? "the location counter passed $FFFF before this statement: its bytes are placed at $0000"
                      : "the bytes of this statement run past $FFFF: the location counter wraps to $0000",
                "place the code with org so that it ends at $FFFF"};
}

std::vector<Trap> line_traps(const char* text, std::int64_t line, engine::Cpu cpu)
{
    return LineCheck(text, cpu).run(line);
}

SourceTraps source_traps(std::string_view bytes, engine::Cpu cpu, std::span<const engine::Symbol> defined)
{
    SourceCheck check(cpu);
    if (!defined.empty())
        check.take_values(defined);
    LogicalLines lines(bytes);
    std::size_t length = 0;
    while (const char* text = lines.next_text(length))
        check.line(std::string_view(text, length), lines.number(), lines.offset(), raw_of(bytes, check, lines));
    return check.finish(bytes);
}

void SourceCheck::line(std::string_view text, std::int64_t number, std::size_t end, std::string_view raw,
                       const engine::LineParse* parse)
{
    // A comment line, or an empty one, is not read; the assembler's parse
    // tells most statements that hold nothing to check.
    const bool read = !text.empty() && text[0] != '*';
    values_.before = number;
    const checks::Plain plain = number != number_ + 1 ? checks::Plain::no
                                : !read               ? checks::Plain::yes
                                : parse != nullptr    ? checks::plain_line(text, *parse, number, values_, cpu_)
                                                      : checks::Plain::no;
    if (plain == checks::Plain::no) {
        read_in_full(text, number, end, raw);
        return;
    }
    if (plain == checks::Plain::waits)
        result_.waiting.push_back(WaitingLine{number, std::string(text)});
    from_ = end;
    number_ = number;
    listed(number);
}

void SourceCheck::read_in_full(std::string_view text, std::int64_t number, std::size_t end, std::string_view raw)
{
    const std::int64_t first = number_ + 1;
    LineCheck check(text.data(), text.size(), cpu_, values_);
    std::vector<Trap> traps = check.run(number);
    if (number > first && check.unread_from() >= 0)
        swallowed_lines(raw, text, first, check.unread_from(), result_.traps);
    for (Trap& t : traps)
        result_.traps.push_back(FileTrap{number, std::move(t), std::string(text)});
    if (check.waits())
        result_.waiting.push_back(WaitingLine{number, std::string(text)});
    from_ = end;
    number_ = number;
    if (const auto value = check.equ_value(); value && values_.from == checks::NameValues::From::equ)
        values_.equ.emplace(std::string(check.label()), *value);
    if (check.listing() >= 0)
        listing_ = check.listing() == 1;
    listed(number);
}

std::vector<Trap> SourceCheck::expanded(std::string_view text, std::int64_t number, bool& waits,
                                        const engine::LineParse* parse) const
{
    if (const checks::Plain plain =
            parse != nullptr ? checks::plain_line(text, *parse, number, values_, cpu_) : checks::Plain::no;
        plain != checks::Plain::no) {
        waits = plain == checks::Plain::waits;
        return {};
    }
    LineCheck check(text.data(), text.size(), cpu_, values_);
    std::vector<Trap> traps = check.run(number);
    waits = check.waits();
    return traps;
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

bool waits_for_values(std::span<const SourceTraps> sources)
{
    return std::any_of(sources.begin(), sources.end(), [](const SourceTraps& s) { return !s.waiting.empty(); });
}

namespace {

// The checks a value decides, made again: the others found what they
// could the first time.
void check_again(std::span<SourceTraps> sources, engine::Cpu cpu, const checks::NameValues& values)
{
    const auto decided = [](const Trap& t) {
        return t.name == warning_name(Warning::immediate_range) || t.name == warning_name(Warning::overflow) ||
               t.name == warning_name(Warning::bit_direct);
    };
    for (SourceTraps& source : sources) {
        // What the source has already told, by line, name and column: a
        // set, as a program may hold as many waiting lines as traps.
        std::set<std::tuple<std::int64_t, std::string_view, int>> known;
        for (const FileTrap& f : source.traps)
            known.emplace(f.line, f.trap.name, f.trap.column);
        for (const WaitingLine& w : source.waiting)
            for (Trap& t : LineCheck(w.text.data(), w.text.size(), cpu, values).run(w.line))
                if (decided(t) && known.emplace(w.line, t.name, t.column).second)
                    source.traps.push_back(FileTrap{w.line, std::move(t), w.text, w.chain});
        std::stable_sort(source.traps.begin(), source.traps.end(),
                         [](const FileTrap& a, const FileTrap& b) { return a.line < b.line; });
        source.waiting.clear();
    }
}

}  // namespace

void check_values(std::span<SourceTraps> sources, engine::Cpu cpu, std::span<const engine::Symbol> symbols)
{
    checks::NameValues values;
    values.from = checks::NameValues::From::table;
    values.table = symbols;
    check_again(sources, cpu, values);
}

void check_values(std::span<SourceTraps> sources, engine::Cpu cpu, checks::TableValue table)
{
    checks::NameValues values;
    values.from = checks::NameValues::From::assembly;
    values.assembly = table;
    check_again(sources, cpu, values);
}
