// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/occurrences.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/lex.h"
#include "core/split.h"
#include "lsp/source_map.h"

namespace {

bool name_char(char c) { return alphan(static_cast<unsigned char>(c)) != 0; }

struct PairHash {
    std::size_t operator()(const std::pair<int, std::size_t>& p) const
    {
        return std::hash<std::size_t>()(p.second) ^ (static_cast<std::size_t>(p.first) << 40);
    }
};

// The logical line numbered line of a file as the assembler reads it, its
// line end apart.
std::string line_text(const Assembly& a, int file, std::int64_t line)
{
    if (file < 0 || static_cast<std::size_t>(file) >= a.docs.size())
        return {};
    const SourceLine* at = a.map(file).line_of(line);
    if (at == nullptr)
        return {};
    char text[LINE_SIZE];
    cut_at(a.map(file).source(), *at, text);
    std::string_view t(text);
    while (t.ends_with('\n') || t.ends_with('\r'))
        t.remove_suffix(1);
    return std::string(t);
}

// The column of the body's text that a column of its expanded text came
// from, or none where an expansion pasted it in. The body is literal runs
// between backslash sequences; each run is found in the expansion in turn,
// the first at its start and the last at its end.
std::optional<std::size_t> body_column(std::string_view body, std::string_view expanded, std::size_t column)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // start, length in body
    std::size_t i = 0;
    std::size_t start = 0;
    while (i < body.size()) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            ++i;
            continue;
        }
        runs.push_back({start, i - start});
        ++i;
        if (body[i] == '@' || (body[i] >= '0' && body[i] <= '9'))
            ++i;
        else
            while (i < body.size() && name_char(body[i]))
                ++i;
        start = i;
    }
    runs.push_back({start, body.size() - start});
    std::size_t from = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string_view run = body.substr(runs[r].first, runs[r].second);
        std::size_t at = r == 0                 ? 0
                         : r + 1 == runs.size() ? expanded.size() - std::min(expanded.size(), run.size())
                                                : expanded.find(run, from);
        if (at == std::string_view::npos || at < from || expanded.substr(at, run.size()) != run)
            return std::nullopt;
        if (column >= at && column < at + run.size())
            return runs[r].first + (column - at);
        from = at + run.size();
    }
    return std::nullopt;
}

bool written_at(std::string_view text, std::size_t column, std::string_view name)
{
    return column <= text.size() && text.substr(column, name.size()) == name &&
           (column == 0 || !name_char(text[column - 1])) &&
           (column + name.size() >= text.size() || !name_char(text[column + name.size()]));
}

// Where a call's operand writes a name whole, if it does.
std::optional<Occurrence> in_operand(const Assembly& a, const Expanded::Step& call, std::string_view name)
{
    const std::string text = line_text(a, call.file, call.line);
    Fields f;
    char copy[LINE_SIZE] = {};
    text.copy(copy, sizeof copy - 1);
    if (!split_line(copy, f) || f.operand.empty())
        return std::nullopt;
    const std::size_t operand = static_cast<std::size_t>(f.operand.data() - copy);
    for (std::size_t at = text.find(name, operand); at != std::string::npos; at = text.find(name, at + 1))
        if (written_at(text, at, name))
            return Occurrence{call.file, a.offset(call.file, call.line, at)};
    return std::nullopt;
}

// Where a name that an expanded line read is written: in the body's line,
// else in the argument of the innermost call that writes it (a call in a
// body may pass on its own argument).
std::optional<Occurrence> place(const Assembly& a, const Expanded& e, std::size_t column, std::string_view name)
{
    const std::string body = line_text(a, e.file, e.line);
    if (const auto at = body_column(body, e.text, column))
        return written_at(body, *at, name) ? std::optional(Occurrence{e.file, a.offset(e.file, e.line, *at)})
                                           : std::nullopt;
    for (auto s = e.chain.rbegin(); s != e.chain.rend(); ++s)
        if (s->kind == engine::Step::Kind::macro)
            if (auto at = in_operand(a, *s, name))
                return at;
    return std::nullopt;
}

// The expanded line that defined d: a body's line whose label is the name.
std::ptrdiff_t defining_line(const Assembly& a, const Defined& d)
{
    for (std::size_t i = 0; i < a.expanded.size(); ++i) {
        const Expanded& e = a.expanded[i];
        if (e.file == d.file && e.line == d.line && e.text.starts_with(d.name) &&
            (e.text.size() == d.name.size() || !name_char(e.text[d.name.size()])))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

}  // namespace

const Expanded::Step* innermost_call(const Expanded& e)
{
    for (auto s = e.chain.rbegin(); s != e.chain.rend(); ++s)
        if (s->kind == engine::Step::Kind::macro)
            return &*s;
    return nullptr;
}

Occurrences occurrences_of(const Assembly& a, const Defined& d)
{
    Occurrences o;
    // Each place and each expanded line once, found by hash: a name may be
    // read thousands of times.
    std::unordered_set<std::pair<int, std::size_t>, PairHash> placed;
    std::unordered_map<std::ptrdiff_t, std::size_t> pasted;  // the index in o.pasted
    const auto add = [&](std::optional<Occurrence> at, std::ptrdiff_t expanded) {
        if (!at)
            ++o.unplaced;
        else if (placed.insert({at->file, at->offset}).second)
            o.places.push_back(*at);
        if (expanded < 0)
            return;
        const auto [line, added] = pasted.try_emplace(expanded, o.pasted.size());
        if (added)
            o.pasted.push_back({expanded, 1});
        else
            ++o.pasted[line->second].second;
    };
    if (d.file >= 0) {
        const std::ptrdiff_t defining = defining_line(a, d);
        add(defining < 0 ? std::optional(Occurrence{d.file, a.offset(d.file, d.line, 0)})
                         : place(a, a.expanded[static_cast<std::size_t>(defining)], 0, d.name),
            defining);
    }
    for (const Used& u : a.references) {
        if (u.name != d.name || u.file < 0)
            continue;
        add(u.expanded < 0 ? std::optional(Occurrence{u.file, a.offset(u.file, u.line, u.column)})
                           : place(a, a.expanded[static_cast<std::size_t>(u.expanded)], u.column, d.name),
            u.expanded);
    }
    return o;
}
