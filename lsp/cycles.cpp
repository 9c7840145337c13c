// SPDX-License-Identifier: GPL-3.0-or-later
// Cycles in the editor: each instruction's count at the end of its line,
// a lens over each code label with its run of statements, and the sum over
// a range. All come from the last assembly: none assembles again.
#include <algorithm>
#include <bit>
#include <charconv>

#include "lsp/json_text.h"
#include "lsp/server.h"
#include "lsp/symbols.h"
#include "lsp/tokens.h"

namespace {

const std::vector<Span>& spans_of(const Assembly& a, int file)
{
    static const std::vector<Span> none;
    return file < 0 ? none : a.spans(file);
}

const std::vector<LedSpan>& leads_of(const Assembly& a, int file)
{
    static const std::vector<LedSpan> none;
    return file < 0 ? none : a.leads(file);
}

struct Sum {
    long long cycles = 0;
    long long bytes = 0;
    long long statements = 0;
};

Sum add(Sum sum, const Placed& p) { return {sum.cycles + p.cycles, sum.bytes + p.size, sum.statements + 1}; }

// The statements that stand on the rows first to last, and those an
// include, a call or a rept there made, each once (a range may hold a
// macro's body and its calls). Both lists come by row: the first of each is
// found by bisection. A statement stands in one span of its file: without
// runs there is nothing to count twice.
Sum sum_of(const Assembly& a, int file, std::size_t first, std::size_t last)
{
    const std::vector<LedSpan>& leads = leads_of(a, file);
    const auto l = std::lower_bound(leads.begin(), leads.end(), first,
                                    [](const LedSpan& run, std::size_t row) { return run.row < row; });
    const bool runs = l != leads.end() && l->row <= last;
    std::vector<std::uint32_t> touched;
    Sum sum;
    const std::vector<Span>& spans = spans_of(a, file);
    auto s = std::lower_bound(spans.begin(), spans.end(), first,
                              [](const Span& span, std::size_t row) { return span.last < row; });
    for (; s != spans.end() && s->first <= last; ++s)
        if (s->last < first)
            continue;
        else if (runs)
            touched.push_back(static_cast<std::uint32_t>(s->placed - a.statements.data()));
        else
            sum = add(sum, *s->placed);
    if (!runs)
        return sum;
    for (auto run = l; run != leads.end() && run->row <= last; ++run)
        for (std::uint32_t i = run->first; i < run->end; ++i)
            touched.push_back(i);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const std::uint32_t i : touched)
        sum = add(sum, a.statements[i]);
    return sum;
}

// What a line's hint counts: the cycles of its statement, or of what an
// include, a call or a rept there made; a row met more than once (a
// macro's body, a file included twice) shows the fewest and the most.
long long run_cycles(const Assembly& a, const LedSpan& run)
{
    long long cycles = 0;
    for (std::uint32_t i = run.first; i < run.end; ++i)
        cycles += a.statements[i].cycles;
    return cycles;
}

std::string plural(long long n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

const Assembly& placed_assembly(Server& server, const OpenDoc& doc)
{
    const Assembly& a = assembly_for(server, doc);
    if (!a.pass2)
        throw RequestError(REQUEST_FAILED, "an error in pass 1 stopped the assembly: no cycles are known");
    return a;
}

}  // namespace

std::string on_inlay_hint(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const json& range = need_object(params, "range");
    const Position from = need_position(range, "start");
    const Position to = need_position(range, "end");
    JsonText hints;
    hints.raw("[");
    const Assembly& a = assembly_for(server, doc);
    if (!server.cycle_hints || !a.pass2)
        return hints.raw("]").take();
    const int file = file_of_doc(a, doc);
    const Document& text = a.docs[static_cast<std::size_t>(std::max(file, 0))];
    constexpr int PARAMETER = 2;
    // The cycles of each statement that ends on a row, then of each run a
    // row leads to where no statement stands on it.
    std::vector<std::pair<std::size_t, long long>> counts;
    const std::vector<Span>& spans = spans_of(a, file);
    auto s = std::lower_bound(spans.begin(), spans.end(), from.line,
                              [](const Span& span, std::size_t line) { return span.last < line; });
    for (; s != spans.end() && s->first <= to.line; ++s)
        if (s->last >= from.line && s->last <= to.line && s->placed->cycles > 0)
            counts.emplace_back(s->last, s->placed->cycles);
    std::sort(counts.begin(), counts.end());
    const std::size_t own = counts.size();
    const std::vector<LedSpan>& leads = leads_of(a, file);
    auto l = std::lower_bound(leads.begin(), leads.end(), from.line,
                              [](const LedSpan& run, std::size_t row) { return run.row < row; });
    for (; l != leads.end() && l->row <= to.line; ++l) {
        const auto end = counts.begin() + static_cast<std::ptrdiff_t>(own);
        const auto at = std::lower_bound(counts.begin(), end, std::pair<std::size_t, long long>(l->row, 0));
        if (const long long cycles = run_cycles(a, *l); (at == end || at->first != l->row) && cycles > 0)
            counts.emplace_back(l->row, cycles);
    }
    std::sort(counts.begin(), counts.end());
    bool first = true;
    for (std::size_t i = 0; i < counts.size();) {
        // A row met more than once: the fewest cycles first, the most last.
        std::size_t j = i;
        while (j + 1 < counts.size() && counts[j + 1].first == counts[i].first)
            ++j;
        const long long least = counts[i].second;
        const long long most = counts[j].second;
        const std::string label =
            least == most ? plural(most, "cycle") : std::to_string(least) + "-" + std::to_string(most) + " cycles";
        hints.next(first).raw("{\"position\":").position(text.line_end(counts[i].first));
        hints.raw(",\"label\":").string(label);
        hints.raw(",\"kind\":").number(PARAMETER).raw(",\"paddingLeft\":true}");
        i = j + 1;
    }
    return hints.raw("]").take();
}

namespace {

// The uses of the names a lens counts, found by a hash of their bytes.
class Uses {
public:
    explicit Uses(std::size_t names) : slots_(std::bit_ceil(2 * names + 1)) {}
    void add(std::string_view name) { slot(name).name = name; }
    void count(std::string_view name)
    {
        if (Slot& s = slot(name); !s.name.empty())
            ++s.uses;
    }
    long long of(std::string_view name) { return slot(name).uses; }

private:
    struct Slot {
        std::string_view name;
        long long uses = 0;
    };
    // The name's slot, or the empty one where it would go.
    Slot& slot(std::string_view name)
    {
        const std::size_t h = NameHash{}(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask)
            if (slots_[i].name.empty() || slots_[i].name == name)
                return slots_[i];
    }
    std::vector<Slot> slots_;
};

// "n word" or "n words".
char* counted(char* at, long long n, std::string_view word)
{
    at = std::to_chars(at, at + 20, n).ptr;
    *at++ = ' ';
    at = std::copy(word.begin(), word.end(), at);
    if (n != 1)
        *at++ = 's';
    return at;
}

// A lens's title: digits and words alone, plain JSON text.
JsonText& title(JsonText& out, const Sum& sum, long long uses)
{
    char text[128];
    char* at = text;
    *at++ = '"';
    at = counted(at, sum.cycles, "cycle");
    at = std::copy_n(", ", 2, at);
    at = counted(at, sum.bytes, "byte");
    at = std::copy_n(" | ", 3, at);
    at = counted(at, uses, "reference");
    *at++ = '"';
    return out.raw(std::string_view(text, static_cast<std::size_t>(at - text)));
}

}  // namespace

std::string on_code_lens(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    JsonText lenses;
    lenses.raw("[");
    const Assembly& a = assembly_for(server, doc);
    const int file = file_of_doc(a, doc);
    if (!a.pass2 || file < 0)
        return lenses.raw("]").take();
    const Document& text = a.docs[static_cast<std::size_t>(file)];
    // Every label of the file, by line: a run ends where the next begins.
    std::vector<std::pair<std::size_t, const Defined*>> labels;
    for (const Defined& d : a.symbols)
        if (d.file == file)
            labels.emplace_back(a.row(file, d.line), &d);
    std::stable_sort(labels.begin(), labels.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<bool> code(labels.size());
    std::size_t functions = 0;
    for (std::size_t i = 0; i < labels.size(); ++i)
        functions += code[i] = symbol_kind(a, *labels[i].second) == KIND_FUNCTION;
    // A lens is some 100 bytes of text.
    lenses.reserve(functions * 128);
    Uses uses(functions);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (code[i])
            uses.add(labels[i].second->name);
    for (const Used& u : a.references)
        uses.count(u.name);
    bool first = true;
    for (std::size_t i = 0, next = 0; i < labels.size(); ++i) {
        const auto [line, d] = labels[i];
        while (next < labels.size() && labels[next].first <= line)
            ++next;
        if (!code[i])
            continue;
        const std::size_t end = next < labels.size() ? labels[next].first : text.lines();
        const Sum sum = sum_of(a, file, line, end - 1);
        lenses.next(first).raw("{\"range\":").range({line, 0}, {line, d->name.size()});
        title(lenses.raw(",\"command\":{\"title\":"), sum, uses.of(d->name)).raw(",\"command\":\"\"}}");
    }
    return lenses.raw("]").take();
}

json on_cycles(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Lines lines = need_lines(params);
    const Assembly& a = placed_assembly(server, doc);
    const Sum sum = sum_of(a, file_of_doc(a, doc), lines.first, lines.last);
    return {{"cycles", sum.cycles}, {"bytes", sum.bytes}, {"statements", sum.statements}};
}

// initializationOptions {"cycleHints": false}, or the client's settings
// {"asm6801": {"cycleHints": false}}.
void read_cycle_setting(Server& server, const json& options)
{
    if (const json* on = member(options, "cycleHints"); on != nullptr && on->is_boolean())
        server.cycle_hints = on->get<bool>();
}

void on_configuration(Server& server, const json& params)
{
    const json* settings = member(params, "settings");
    if (settings == nullptr)
        return;
    const bool before = server.cycle_hints;
    if (const json* ours = member(*settings, "asm6801"))
        read_cycle_setting(server, *ours);
    if (server.cycle_hints != before && server.inlay_refresh)
        send_message(server,
                     {{"jsonrpc", "2.0"}, {"id", "inlay-hint-refresh"}, {"method", "workspace/inlayHint/refresh"}});
}
