// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/analysis.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "core/bounds.h"
#include "lsp/utf8.h"
#include "output/files.h"
#include "traps/feed.h"

namespace {

// All the sources of a program together, as one source: a line naming a
// large file many times must not take the server's memory.
constexpr std::size_t MAX_PROGRAM = INPUT_BOUND;

// Gathers what one assembly hands over. A warning comes in both passes:
// the second copy of a message is dropped.
class Collector : public engine::Sinks {
public:
    // The trap checks, when wanted, take the lines of pass 1, and so does
    // the map of each source's lines.
    Collector(Assembly& a, TrapFeed* traps) : a_(a), traps_(traps), first_(a.messages.size())
    {
        want_lines = traps != nullptr;
    }
    void line(const engine::LogicalLine& l) override
    {
        placing_ = false;
        reading_ = -1;
        if (l.pass == 1) {
            if (l.assembled && !l.text.empty() && l.text[0] != '*' &&
                l.text.find_first_not_of(" \t") != std::string_view::npos)
                ++statement_lines_;
            keep_line(l);
            traps_->line(l);
            return;
        }
        if (!l.expanded || !l.assembled || l.chain.empty())
            return;
        Expanded e{l.file, l.line, {}, std::string(l.text), -1};
        for (const engine::Step& s : l.chain)
            e.chain.push_back({s.kind, s.file, s.line});
        a_.expanded.push_back(std::move(e));
        placing_ = true;
        reading_ = static_cast<std::ptrdiff_t>(a_.expanded.size() - 1);
    }
    void source_bytes(int file, std::string_view bytes) override { traps_->bytes(file, bytes); }
    // Pass 1 places no bytes, and no answer reads its statements.
    void pass_start(int pass) override
    {
        // Pass 2's lines only where a macro's expansion may be shown.
        want_lines = pass == 1 ? traps_ != nullptr : !a_.macros.empty();
        want_statements = pass == 2;
        if (pass != 2)
            return;
        a_.pass2 = true;
        // The messages of pass 2 alone, as asm6801 shows them: pass 1 may
        // warn about a value that was still unknown then.
        a_.messages.resize(first_);
        a_.statements.clear();
        a_.led.clear();
        open_.clear();
        // Room for a statement on each line of pass 1 that may hold one
        // spares the copies of a vector that doubles.
        a_.statements.reserve(statement_lines_);
        a_.bytes.clear();
        a_.references.clear();
        a_.expanded.clear();
    }
    void diagnostic(const engine::Diagnostic& d) override
    {
        Message m{d.file, d.line, d.pass, d.severity, std::string(d.message)};
        m.chain = steps_of(d.chain);
        a_.messages.push_back(std::move(m));
    }
    void statement(const engine::Statement& s) override
    {
        if (placing_)
            a_.expanded.back().statement = static_cast<std::ptrdiff_t>(a_.statements.size());
        placing_ = false;
        if (s.wraps)
            wraps_.push_back({s.file, s.last_line, s.address + std::max(s.size, s.reserved) <= 0x10000});
        lead(s.chain, static_cast<std::uint32_t>(a_.statements.size()));
        a_.statements.push_back({s.file, s.first_line, s.last_line, s.address,
                                 static_cast<std::uint32_t>(a_.bytes.size()),
                                 static_cast<std::uint32_t>(s.bytes.size()), s.size, s.cycles});
        a_.bytes.insert(a_.bytes.end(), s.bytes.begin(), s.bytes.end());
    }
    // The statement at index continues the run of each step of its chain
    // that the statement before it led to, or begins one.
    void lead(std::span<const engine::Step> chain, std::uint32_t index)
    {
        open_.resize(std::min(open_.size(), chain.size()));
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const engine::Step& step = chain[k];
            if (k < open_.size()) {
                Led& run = a_.led[open_[k]];
                if (run.file == step.file && run.line == step.line && run.end == index) {
                    run.end = index + 1;
                    continue;
                }
                open_.resize(k);
            }
            open_.push_back(a_.led.size());
            a_.led.push_back({step.file, step.line, index, index + 1});
        }
    }
    void reference(const engine::SymbolReference& r) override
    {
        a_.references.push_back({std::string(r.name), r.file, r.line, r.column, reading_});
    }
    // An included file is a source of the program from here on.
    void file(int /*index*/, std::string_view name) override { included_.emplace_back(name); }
    void macro(std::string_view name, int file, std::int64_t line) override
    {
        a_.macros.push_back({std::string(name), 0, file, line});
    }
    const std::vector<std::string>& included() const { return included_; }

    // A statement of pass 2 that runs past $FFFF, or starts at $0000 after
    // one that ended there.
    struct Wrap {
        int file;
        std::int64_t line;
        bool after;
    };
    const std::vector<Wrap>& wraps() const { return wraps_; }
    // The map of the lines of pass 1 of a source whose text is size bytes,
    // or null unless they were read once, in order, to its end.
    std::unique_ptr<SourceMap> map_of(std::size_t file, std::string_view text)
    {
        if (file >= lines_.size() || broken_[file] ||
            (lines_[file].empty() ? 0 : lines_[file].back().end) != text.size())
            return nullptr;
        return std::make_unique<SourceMap>(text, std::move(lines_[file]));
    }

    // Room for the lines of each source, one a line feed, so that keeping
    // them never holds two copies at once. A source of lines shorter than
    // 4 bytes on the whole (a flood of empty lines) keeps none: its map,
    // ten times its size, is made only when an answer needs it.
    void expect_lines(std::span<const engine::Source> sources)
    {
        lines_.resize(sources.size());
        broken_.resize(sources.size(), false);
        for (std::size_t file = 0; file < sources.size(); ++file) {
            const std::string& text = sources[file].text;
            const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') + 1);
            broken_[file] = lines > text.size() / 4 + 1;
            if (!broken_[file])
                lines_[file].reserve(lines);
        }
    }

private:
    // A line of a source read in order joins its file's lines; a file read
    // again (included twice) adds none, and a gap leaves its map to be cut.
    void keep_line(const engine::LogicalLine& l)
    {
        if (l.expanded || l.file < 0)
            return;
        const auto file = static_cast<std::size_t>(l.file);
        if (file >= lines_.size()) {
            lines_.resize(file + 1);
            broken_.resize(file + 1, false);
        }
        if (broken_[file])
            return;
        std::vector<SourceLine>& kept = lines_[file];
        const std::size_t start = kept.empty() ? 0 : kept.back().end;
        const std::int64_t first = kept.empty() ? 1 : kept.back().number + 1;
        if (l.end <= start)
            return;
        if (l.pieces.empty() || l.pieces.front().line != first || l.line < first)
            broken_[file] = true;
        kept.push_back({first, l.line, start, l.end, start});
    }

    Assembly& a_;
    TrapFeed* traps_;
    std::size_t first_;  // the first message of the assembler's
    std::vector<Wrap> wraps_;
    std::vector<std::string> included_;
    std::vector<std::vector<SourceLine>> lines_;  // of each file, in pass 1
    std::vector<bool> broken_;
    std::size_t statement_lines_ = 0;  // of pass 1, assembled, neither blank nor a comment
    std::vector<std::size_t> open_;    // the runs of Assembly::led the last statement's chain continued
    bool placing_ = false;             // the last line was an expanded one, its statement not yet seen
    std::ptrdiff_t reading_ = -1;      // the expanded line being read
};

// The files the program included join its sources, with the text the
// assembler read (from disk: an editor's unsaved buffer of one is not what
// was assembled), so that every file a message or a symbol names is one.
void add_included(Assembly& a, const std::vector<std::string>& included)
{
    for (const std::string& path : included) {
        std::string text;
        const bool read = read_source(path, text);
        a.program.sources.push_back(path);
        a.readable.push_back(read);
        a.not_utf8.push_back(read && !valid_utf8(text));
        a.docs.emplace_back(std::move(text));
    }
}

// The wraps' warnings, on the lines cut from the sources again.
void add_wraps(Assembly& a, std::span<const Collector::Wrap> wraps)
{
    for (const Collector::Wrap& w : wraps) {
        if (w.file < 0 || static_cast<std::size_t>(w.file) >= a.traps.size())
            continue;
        const SourceMap& map = a.map(w.file);
        const SourceLine* line = map.line_of(w.line);
        if (line == nullptr)
            continue;
        char text[LINE_SIZE];
        cut_at(map.source(), *line, text);
        std::string_view shown(text);
        while (shown.ends_with('\n') || shown.ends_with('\r'))
            shown.remove_suffix(1);
        a.traps[static_cast<std::size_t>(w.file)].traps.push_back(
            FileTrap{w.line, wrap_trap(shown, w.after), std::string(shown)});
    }
}

}  // namespace

bool read_source(const std::string& path, std::string& text)
{
    // Opened without blocking, so that a FIFO named as a source cannot stall
    // the server; only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    std::string failure;
    text.clear();
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_descriptor(fd, path, text, failure);
    close(fd);
    return ok;
}

namespace {

// The first index from 0 to n for which below is false (below is true up
// to some index, then false). A walk in order asks for the next few
// indexes after the last one found: those are tried in turn from the hint,
// anything else is found by bisection.
template <typename Below>
std::size_t seek(std::size_t hint, std::size_t n, Below below)
{
    std::size_t lo = 0;
    std::size_t hi = n;
    if (hint > 0 && hint <= n && !below(hint - 1)) {
        hi = hint - 1;
    } else {
        for (int tries = 0; tries < 8 && hint < n; ++tries, ++hint)
            if (!below(hint))
                return hint;
        lo = std::min(hint, n);
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (below(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

namespace {

// The document rows of a file's assembler lines, asked for mostly in line
// order: each is sought from the last found. In a source of one-piece
// lines, line n is the map's line n - 1 and begins row n - 1: tried first.
class Rows {
public:
    Rows(const Document& doc, const SourceMap& map) : doc_(doc), map_(map), lines_(map.lines()) {}
    std::size_t of(std::int64_t number, std::size_t column)
    {
        const auto guess = static_cast<std::size_t>(number - 1);
        if (number > 0 && guess < lines_.size() && lines_[guess].number == number)
            at_ = guess;
        else
            at_ = seek(at_, lines_.size(), [&](std::size_t i) { return lines_[i].number < number; });
        offset_ = at_ < lines_.size() ? map_.offset(lines_[at_], number, column) : map_.offset(number, column);
        if (at_ < doc_.lines() && doc_.line_start(at_) == offset_)
            return row_ = at_;
        row_ = seek(row_ + 1, doc_.lines(), [&](std::size_t i) { return doc_.line_start(i) <= offset_; }) - 1;
        return row_;
    }
    // The rows of a statement's first and last lines: a one-piece line's
    // last piece starts where its text does.
    std::pair<std::size_t, std::size_t> of(const Placed& p)
    {
        const std::size_t first = of(p.first_line, 0);
        if (p.last_line == p.first_line && at_ < lines_.size() && lines_[at_].first == p.first_line &&
            lines_[at_].number == p.first_line && lines_[at_].start == offset_)
            return {first, first};
        return {first, of(p.last_line, static_cast<std::size_t>(-1))};
    }

private:
    const Document& doc_;
    const SourceMap& map_;
    const std::vector<SourceLine>& lines_;
    std::size_t at_ = 0;
    std::size_t row_ = 0;
    std::size_t offset_ = 0;  // of the line last asked for
};

}  // namespace

namespace {

// Whether each assembler line of a source is one piece on a row of its
// own, line n on row n - 1: every byte of it lies on that row.
bool one_line_a_row(const Document& doc, const SourceMap& map)
{
    const std::vector<SourceLine>& lines = map.lines();
    if (lines.size() > doc.lines())
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& l = lines[i];
        const std::size_t next = i + 1 < doc.lines() ? doc.line_start(i + 1) : doc.text().size();
        if (l.first != l.number || l.number != static_cast<std::int64_t>(i + 1) || l.start != doc.line_start(i) ||
            l.end != next)
            return false;
    }
    return true;
}

}  // namespace

// A macro's body and a file included twice come back to lines passed: the
// spans are sorted once made.
const std::vector<Span>& Assembly::spans(int file) const
{
    auto& slot = spans_[static_cast<std::size_t>(file)];
    if (slot != nullptr)
        return *slot;
    slot = std::make_unique<std::vector<Span>>();
    const Document& doc = docs[static_cast<std::size_t>(file)];
    Rows rows(doc, map(file));
    const auto lines = static_cast<std::int64_t>(map(file).lines().size());
    const bool direct = one_line_a_row(doc, map(file));
    slot->reserve(static_cast<std::size_t>(
        std::count_if(statements.begin(), statements.end(), [&](const Placed& p) { return p.file == file; })));
    bool sorted = true;
    for (const Placed& p : statements)
        if (p.file == file) {
            const auto [first, last] =
                direct && p.first_line >= 1 && p.first_line <= p.last_line && p.last_line <= lines
                    ? std::pair(static_cast<std::size_t>(p.first_line - 1), static_cast<std::size_t>(p.last_line - 1))
                    : rows.of(p);
            sorted = sorted && (slot->empty() || slot->back().first <= first);
            slot->push_back({first, last, &p});
        }
    if (!sorted)
        std::stable_sort(slot->begin(), slot->end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    return *slot;
}

const std::vector<LedSpan>& Assembly::leads(int file) const
{
    auto& slot = leads_[static_cast<std::size_t>(file)];
    if (slot != nullptr)
        return *slot;
    slot = std::make_unique<std::vector<LedSpan>>();
    Rows rows(docs[static_cast<std::size_t>(file)], map(file));
    for (const Led& run : led)
        if (run.file == file)
            slot->push_back({rows.of(run.line, 0), run.first, run.end});
    std::stable_sort(slot->begin(), slot->end(), [](const LedSpan& a, const LedSpan& b) { return a.row < b.row; });
    return *slot;
}

std::size_t Assembly::row(int file, std::int64_t line) const
{
    return Rows(docs[static_cast<std::size_t>(file)], map(file)).of(line, 0);
}

const Placed* Assembly::placed_at(int file, std::int64_t line) const
{
    if (!line_order)
        return nullptr;
    const auto at = std::lower_bound(
        statements.begin(), statements.end(), std::pair(file, line),
        [](const Placed& p, std::pair<int, std::int64_t> l) { return std::pair(p.file, p.last_line) < l; });
    return at != statements.end() && at->file == file && at->last_line == line ? &*at : nullptr;
}

int Assembly::file_of(const std::string& path) const
{
    const auto at = std::find(program.sources.begin(), program.sources.end(), path);
    return at == program.sources.end() ? -1 : static_cast<int>(at - program.sources.begin());
}

const Defined* Assembly::symbol(std::string_view name) const
{
    // The binary search relies on symbols being in byte order by name. It gives the first name not
    // less than the one sought, hence the test for equality. The pointer lasts only as long as
    // this assembly's symbols.
    const auto at = std::lower_bound(symbols.begin(), symbols.end(), name,
                                     [](const Defined& d, std::string_view n) { return d.name < n; });
    return at != symbols.end() && at->name == name ? &*at : nullptr;
}

namespace {

// A program above the bound, or of a refused line, is not assembled: its
// sources are kept empty, and a message on no file says why where its line
// does not.
std::unique_ptr<Assembly> refused(std::unique_ptr<Assembly> a, const char* why)
{
    const std::size_t n = a->program.sources.size();
    a->docs.assign(n, Document());
    a->readable.assign(n, false);
    a->not_utf8.assign(n, false);
    a->traps.assign(n, SourceTraps());
    a->maps_.resize(n);
    a->spans_.resize(n);
    a->leads_.resize(n);
    a->status = 1;
    if (why != nullptr)
        a->messages.push_back({-1, 0, 1, engine::Severity::error, why});
    return a;
}

}  // namespace

std::unique_ptr<Assembly> assemble_program(const Program& program, OpenText open, const void* context)
{
    auto a = std::make_unique<Assembly>();
    a->program = program;
    std::vector<engine::Source> sources;
    std::vector<const Document*> buffers;  // of each source, null where read from disk
    if (!program.broken.empty())
        return refused(std::move(a), nullptr);
    std::size_t total = 0;
    for (const std::string& path : program.sources) {
        engine::Source source{path, true, {}};
        bool from_disk = false;
        struct stat st {};
        const Document* buffer = open(context, path);
        const std::string* text = buffer != nullptr ? &buffer->text() : nullptr;
        buffers.push_back(buffer);
        const bool on_disk = stat(path.c_str(), &st) == 0;
        // Counted before it is read: the bound holds the memory too.
        total += text != nullptr                  ? text->size()
                 : on_disk && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size)
                                                  : 0;
        if (total > MAX_PROGRAM)
            return refused(std::move(a), "the sources of this program exceed 64 MiB in all: it is not assembled");
        if (text != nullptr)
            source.text = *text;
        else if (!(from_disk = read_source(path, source.text)) && !on_disk)
            source.has_text = false;  // the engine says it cannot open it
        if (!from_disk && source.has_text && text == nullptr)
            a->messages.push_back({static_cast<int>(sources.size()), 0, 1, engine::Severity::error,
                                   "as: can't open " + path + " (not a regular file of at most 64 MiB)"});
        a->readable.push_back(source.has_text);
        a->not_utf8.push_back(from_disk && !valid_utf8(source.text));
        sources.push_back(std::move(source));
    }
    TrapFeed traps(program.cpu, program.traps.any() ? sources.size() : 0, engine::defined_value);
    Collector sinks(*a, program.traps.any() ? &traps : nullptr);
    if (program.traps.any())
        sinks.expect_lines(sources);
    const engine::Result result = engine::assemble(program.cpu, sources, sinks, program.language);
    a->status = result.status;
    a->line_order = a->led.empty() &&
                    std::is_sorted(a->statements.begin(), a->statements.end(), [](const Placed& x, const Placed& y) {
                        return std::pair(x.file, x.last_line) < std::pair(y.file, y.last_line);
                    });
    // The texts move on to the documents once assembled: no third copy.
    for (std::size_t file = 0; file < sources.size(); ++file)
        a->docs.push_back(buffers[file] != nullptr ? Document(std::move(sources[file].text), *buffers[file])
                                                   : Document(std::move(sources[file].text)));
    add_included(*a, sinks.included());
    a->traps = traps.finish();
    a->traps.resize(a->docs.size());
    if (waits_for_values(a->traps))
        check_values(a->traps, program.cpu, result.symbols());
    a->maps_.resize(a->docs.size());
    for (std::size_t file = 0; file < program.sources.size(); ++file)
        a->maps_[file] = sinks.map_of(file, a->docs[file].text());
    a->spans_.resize(a->docs.size());
    a->leads_.resize(a->docs.size());
    if (program.traps.any())
        add_wraps(*a, sinks.wraps());
    for (const engine::Symbol& s : result.symbols())
        a->symbols.push_back({std::string(s.name), s.value, s.file, s.line});
    explain_messages(*a, result.symbols());
    return a;
}
