// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's binding of the core: every product of a run goes to the
// caller's sinks, and the run's end is a return. Compiled once per CPU, in
// that CPU's namespace.
//
// A fatal message ends the assembly, not the process: fatal_end throws
// Unwind, which engine_run catches. The core holds no resource in a local
// variable (every file, block and buffer it owns hangs from the global
// state), so the frames the exception skips own nothing; engine_run closes
// the open source, and what the run allocated stays reachable from the state
// until the next run's state_reset frees it.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/asm.h"
#include "core/engine_bind.h"
#include "core/expand.h"
#include "core/lines.h"
#include "core/observe.h"

ASM_BEGIN

namespace {

struct Unwind {};

engine::Sinks* sinks = nullptr;
// The sinks' switches, as the pass began.
bool want_lines = false;
bool want_wraps = false;
// Whether this pass follows where the counter wraps: a statement's wraps
// is known only from the pass's first statement on.
bool follow_wraps = false;
bool want_references = false;

// The run's sources as the core reads them: names by file number (entry 0
// unused), and the texts of those given as text.
std::vector<const char*> names;
std::vector<std::string_view> held;

// The current logical line's pieces and where its operand starts.
engine::Piece pieces[PIECES_MAX] = {};
int piece_count = 0;
std::size_t operand_at = 0;
// A statement's line waits for its parse: waiting is handed over once the
// core has split it and found its row.
engine::LogicalLine waiting;
bool holding = false;
engine::LineParse parse;
// The line read last, whose text its messages show: Line holds it, its
// length with its line end.
int line_file = -1;
std::int64_t line_number = 0;
std::size_t line_length = 0;

// That text without its line end, as a message or a statement shows it.
std::string_view line_text()
{
    std::size_t n = line_length;
    while (n > 0 && (Line[n - 1] == '\n' || Line[n - 1] == '\r'))
        --n;
    return {Line, n};
}

// The statement being handled: where the counter stood before it, what rmb
// reserved, whether org set the counter. wrap_pending: the last statement
// that placed or reserved a byte ended at $FFFF, so the counter stands at
// $0000 by counting, not by org.
std::uint16_t start_pc = 0;
std::uint16_t reserved = 0;
bool origin = false;
bool wrap_pending = false;

int file_index() { return Cfn >= 1 && Cfn <= file_count() ? Cfn - 1 : -1; }

// Whether the statement's bytes or block lie beyond $FFFF by counting, and
// whether the next one starts at a counter that wrapped.
bool statement_wraps(std::uint32_t extent)
{
    if (origin) {
        wrap_pending = false;
        return false;
    }
    if (extent == 0)
        return false;
    const bool wraps = start_pc + extent > 0x10000 || (start_pc == 0 && wrap_pending);
    wrap_pending = start_pc + extent == 0x10000;
    return wraps;
}

// A symbol beside its name's first eight bytes as one integer, which
// orders the names as their bytes do and decides most comparisons alone.
struct Keyed {
    std::uint64_t key;
    engine::Symbol symbol;
};

void collect(const SymEntry& entry, void* context)
{
    static_cast<std::vector<Keyed>*>(context)->push_back(
        {mnemonic_key(entry.name), engine::Symbol{entry.name, entry.value, entry.file - 1, entry.line}});
}

}  // namespace

void report(engine::Severity severity, std::int64_t line, const char* message)
{
    const std::span<const engine::Step> chain =
        X.at_line && line != 0 ? current_chain() : std::span<const engine::Step>();
    const int file = file_index();
    // A line dropped unfinished at the source's end took Line (and left a
    // NUL at its start).
    const bool on_line = file == line_file && line == line_number && X.column == 0 && Line[0] != '\0';
    sinks->diagnostic(engine::Diagnostic{file, line, Pass, severity, message, X.column, chain,
                                         on_line ? line_text() : std::string_view()});
}

void seen_include(int file, const std::string& path) { sinks->file(file - 1, path); }

void seen_macro(const std::string& name, int file, std::int64_t line) { sinks->macro(name, file - 1, line); }

void fatal_end() { throw Unwind{}; }

void object_open() {}

void put_record(std::uint16_t address, const std::uint8_t* bytes, int count)
{
    sinks->record(address, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)));
}

void f_trailer() { sinks->object_end(); }

void print_line()
{
    if (!sinks->listing)
        return;
    char text[LIST_LINE_MAX];
    const char* end = format_line(text);
    // An expansion's lines are marked beside their bytes.
    if (X.line_expanded)
        text[LIST_MARK] = '+';
    sinks->listing_line(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void seen_pass()
{
    wrap_pending = false;
    expand_pass_start();
    sinks->pass_start(Pass);
    want_lines = sinks->want_lines;
    want_wraps = sinks->want_wraps;
    follow_wraps = want_wraps || sinks->want_statements;
    want_references = sinks->want_references;
}

// The reader knows the text's length: it ends at the newline or at a NUL.
void seen_line(const LineReader& reader)
{
    piece_count = reader.pieces;
    line_file = Cfn - 1;
    line_number = Line_num;
    line_length = reader.length;
    if (!want_lines)
        return;
    if (piece_count == 1) {
        pieces[0].line = Line_num;
    } else {
        const std::int64_t first = Line_num - piece_count + 1;
        for (int i = 0; i < piece_count; ++i)
            pieces[i] = engine::Piece{first + i, reader.piece_at[i]};
    }
    std::size_t length = reader.length;
    if (length > 0 && Line[length - 1] == '\n')
        --length;
    waiting = engine::LogicalLine{Cfn - 1,
                                  Line_num,
                                  Pass,
                                  std::string_view(Line, length),
                                  std::span<const engine::Piece>(pieces, static_cast<std::size_t>(piece_count)),
                                  static_cast<std::size_t>(reader.before + reader.pos),
                                  X.frames.empty() ? std::span<const engine::Step>() : current_chain(),
                                  X.line_expanded,
                                  Line_assembled};
    // parse_line splits every assembled line but a comment or an empty one.
    holding = Line_assembled && Line[0] != '*' && Line[0] != '\n';
    if (!holding)
        sinks->line(waiting);
}

void seen_bytes(const char* bytes, std::size_t n)
{
    if (want_lines && Pass == 1 && n > 0)
        sinks->source_bytes(Cfn - 1, std::string_view(bytes, n));
}

void seen_fields(const Fields& split)
{
    if (holding)
        parse.fields = split;
    operand_at = static_cast<std::size_t>(split.operand.data() - Line);
}

void seen_row(const OpEntry* row)
{
    if (!holding)
        return;
    holding = false;
    parse.row = row;
    waiting.parse = &parse;
    sinks->line(waiting);
}

void seen_statement_start()
{
    start_pc = Pc;
    reserved = 0;
    origin = false;
}

// A statement's wrap is followed through a pass whose sink wants wraps, or
// statements, from its start; one that asks for statements only later on
// does not read their wraps.
void seen_statement_end()
{
    const std::uint32_t size = origin ? 0 : static_cast<std::uint16_t>(Pc - start_pc - reserved);
    const bool wraps = follow_wraps && statement_wraps(size + reserved);
    if (!sinks->want_statements && !(wraps && want_wraps))
        return;
    const std::size_t listed_bytes = Pass == 2 ? static_cast<std::size_t>(P_total) : 0;
    const engine::Statement s{Cfn - 1,
                              Line_num - piece_count + 1,
                              Line_num,
                              Pass,
                              origin ? Pc : start_pc,
                              std::span<const std::uint8_t>(P_bytes, listed_bytes),
                              size,
                              reserved,
                              Cycles,
                              Pass == 2 && Lflag != 0,
                              wraps,
                              X.frames.empty() ? std::span<const engine::Step>() : current_chain(),
                              line_text()};
    sinks->statement(s);
}

void seen_reserve(std::uint16_t count) { reserved = count; }

void seen_origin() { origin = true; }

void seen_reference(const char* name, std::size_t length)
{
    if (!want_references)
        return;
    const std::size_t column = operand_at + static_cast<std::size_t>(name - Operand);
    sinks->reference(engine::SymbolReference{std::string_view(name, length), Cfn - 1, Line_num, column, Pass});
}

int engine_run(std::span<const engine::Source> sources, engine::Sinks& out, const engine::Language& language)
{
    state_reset();
    expand_reset(&language);
    line_file = -1;
    line_number = 0;
    holding = false;
    if (sources.empty())
        return 1;
    if (sources.size() >= INT_MAX) {
        out.diagnostic(engine::Diagnostic{-1, 0, 0, engine::Severity::fatal, "as: too many sources"});
        return 255;
    }
    names.assign(1, "");
    held.assign(1, std::string_view());
    for (const engine::Source& source : sources) {
        names.push_back(source.name.c_str());
        held.push_back(source.has_text ? std::string_view(source.text.data(), source.text.size()) : std::string_view());
    }
    Gargv = names.data();
    Held = held.data();
    N_files = static_cast<int>(sources.size());
    sinks = &out;
    int status = 255;
    try {
        initialize();
        assemble_files();
        status = exit_status();
    } catch (const Unwind&) {
        status = 255;
    } catch (...) {
        // A sink's own exception passes on, the source closed behind it.
        source_close();
        sinks = nullptr;
        throw;
    }
    source_close();
    sinks = nullptr;
    return status;
}

std::vector<engine::Symbol> engine_symbols()
{
    std::vector<Keyed> keyed;
    sym_walk(collect, &keyed);
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.key != b.key ? a.key < b.key : a.symbol.name < b.symbol.name;
    });
    std::vector<engine::Symbol> table;
    table.reserve(keyed.size());
    for (const Keyed& k : keyed)
        table.push_back(k.symbol);
    return table;
}

std::optional<std::int16_t> engine_value(std::string_view name)
{
    char key[LINE_SIZE];
    if (name.size() >= sizeof key)
        return std::nullopt;
    std::memcpy(key, name.data(), name.size());
    key[name.size()] = '\0';
    const SymEntry* e = sym_find(key);
    return e != nullptr ? std::optional<std::int16_t>(e->value) : std::nullopt;
}

void engine_release()
{
    state_reset();
    expand_reset(nullptr);
    names.clear();
    held.clear();
}

ASM_END
