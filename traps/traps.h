// SPDX-License-Identifier: GPL-3.0-or-later
// Checks for source lines that assemble without a word but not as their
// author meant: parentheses, precedence, a closing quote, a label run into
// its mnemonic, a comment with no blank before it, and the like. Every check
// reads the line with the assembler's own line splitter, expression scanner
// and opcode tables, so what it reports is what the assembler does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/engine.h"
#include "traps/values.h"

// The warnings, in the order of the manual page; each has a name, as in
// -Wno-NAME. A check names its warning by this type, so that a misspelt
// name does not compile.
enum class Warning : std::uint8_t {
    parentheses,
    precedence,
    char_quote,
    label_colon,
    comment,
    opt_case,
    number_prefix,
    bset_comma,
    lost_line,
    cr_line_ends,
    bom,
    address_wrap,
    comment_continued,
    complement,
    shift,
    high_byte,
    immediate_range,
    overflow,
    number_suffix,
    fcc_list,
    double_quote,
    trailing_comma,
    operand_blank,
    opt_list,
    org_label,
    bit_direct,
    comma_blank,
    direct_star,
    missing_operand,
    number_digit,
};
inline constexpr std::size_t warning_count = static_cast<std::size_t>(Warning::number_digit) + 1;

const char* warning_name(Warning w);

// A replacement that a note spells: length bytes of the line from column
// (1-based) become text.
struct Fix {
    int column = 0;
    int length = 0;
    std::string text;
    bool operator==(const Fix&) const = default;
};

struct Trap {
    const char* name;             // the warning's name, as in -Wno-NAME
    int column;                   // 1-based byte column in the line
    std::string message;          // what the assembler does with the line
    std::string note;             // the spelling that does what was meant
    std::optional<Fix> fix = {};  // that spelling as an edit, where it is one
};

// The traps of one logical line, given as the assembler reads it: a
// NUL-terminated text that may end in a newline. line is its number in
// the file; a byte-order mark is looked for on line 1 only.
std::vector<Trap> line_traps(const char* text, std::int64_t line, engine::Cpu cpu);

// The warning of a statement whose bytes run past $FFFF, or, when after,
// that is placed at $0000 right after one that ended at $FFFF: text is its
// line as the assembler read it, without the newline.
Trap wrap_trap(std::string_view text, bool after);

// A step of the way to a trap's line, as engine::Step, kept once the
// assembly is done.
struct TrapStep {
    engine::Step::Kind kind;
    int file;
    std::int64_t line;
    int column;
    std::string name;
};

// The engine's chain, kept past the assembly that lent its names.
std::vector<TrapStep> steps_of(std::span<const engine::Step> chain);

struct FileTrap {
    std::int64_t line;
    Trap trap;
    std::string text;  // the line as the assembler reads it, without its newline
    // How the line was reached: an include, or the first call whose
    // expansion drew the trap.
    std::vector<TrapStep> chain = {};
};

// Lines first to last that pass 2 lists; a run breaks where the listing is
// off, and where one logical line takes several numbers.
struct LineRun {
    std::int64_t first;
    std::int64_t last;
    bool operator==(const LineRun&) const = default;
};

// A line whose checks of values met names its lines above do not define.
struct WaitingLine {
    std::int64_t line;
    std::string text;
    std::vector<TrapStep> chain = {};  // of an expanded line
};

struct SourceTraps {
    std::vector<FileTrap> traps;       // in line order
    std::vector<WaitingLine> waiting;  // in line order, the expanded lines last
    std::vector<LineRun> listed;       // the lines that pass 2 lists, in order
    std::int64_t lines = 0;            // the number of the last line
};

// Reads a whole source as the assembler does and returns the traps of its
// lines, and those that only the whole file shows: line ends of a lone
// carriage return, and a last line dropped as an unfinished continuation.
// listed follows the opt statements that turn the listing off and on.
// defined: an assembly's table of this source alone, sorted by name; the
// checks then know a name's value from the line after the one defining it
// on, as the assembler's own table does in pass 1.
SourceTraps source_traps(std::string_view bytes, engine::Cpu cpu, std::span<const engine::Symbol> defined = {});

// Whether a source's lines wait for the values of the whole assembly; and
// their checks of values made again with those values (the symbols, sorted
// by name), the traps they find added.
bool waits_for_values(std::span<const SourceTraps> sources);
void check_values(std::span<SourceTraps> sources, engine::Cpu cpu, std::span<const engine::Symbol> symbols);
// The same from the table of the assembly run last (engine::defined_value),
// which spares the sorted copy.
void check_values(std::span<SourceTraps> sources, engine::Cpu cpu, checks::TableValue table);

// The traps of one source from its logical lines as a reader hands them
// over, first to last (asm6801 takes those of the assembler's own pass 1),
// the same as source_traps finds in its bytes.
class SourceCheck {
public:
    explicit SourceCheck(engine::Cpu cpu) : cpu_(cpu) {}
    // Where the checks take the values of names from: at first the equ
    // statements above the line, as its text shows them; or the table of
    // the assembly feeding the lines (engine::defined_value), or a table
    // of names defined on the lines before (source_traps).
    void take_values(checks::TableValue assembly)
    {
        values_.from = checks::NameValues::From::assembly;
        values_.assembly = assembly;
    }
    void take_values(std::span<const engine::Symbol> defined)
    {
        values_.from = checks::NameValues::From::table_before;
        values_.table = defined;
    }
    // A logical line: its text without the newline, its number, and the
    // offset in the source's bytes right after it. raw: its bytes, from the
    // end of the line before; needed only where it took several numbers.
    // The byte after the text is read (a NUL there lets the line be read in
    // place). parse: what the assembler found in the line, where it did,
    // which tells at once most lines that hold nothing to check.
    void line(std::string_view text, std::int64_t number, std::size_t end, std::string_view raw,
              const engine::LineParse* parse = nullptr);
    // A line read but not assembled (skipped by a conditional, or of a
    // macro's body as it is defined): passed over, nothing to warn of.
    void skip(std::int64_t number, std::size_t end)
    {
        number_ = number;
        from_ = end;
    }
    // The traps of a line of this source's as an expansion makes it (text
    // as line's), with the values known so far; the source's own lines go
    // on as if it were not there.
    // waits: whether its checks of values met names not yet defined.
    std::vector<Trap> expanded(std::string_view text, std::int64_t number, bool& waits,
                               const engine::LineParse* parse = nullptr) const;
    // Once the reader is done with bytes, the whole source: the lines after
    // the last one given (a last line dropped as an unfinished continuation,
    // or all the lines of a source the reader left early), and what only
    // the whole source shows.
    SourceTraps finish(std::string_view bytes);
    // The same from what a reader kept of the source's bytes: tail, from
    // the start of the line before the last at the latest and from the
    // next line's bytes (next_offset) at the latest, to the end.
    struct End {
        std::string_view tail;
        std::size_t tail_at;    // where tail lies in the source
        std::string_view head;  // the source's first 252 bytes
        bool line_feed;         // the source holds a line feed
        bool carriage_return;   // and a carriage return
    };
    SourceTraps finish(const End& end);
    // Where the next line's bytes begin.
    std::size_t next_offset() const { return from_; }

private:
    // A line no glance can pass over.
    [[gnu::noinline]] void read_in_full(std::string_view text, std::int64_t number, std::size_t end,
                                        std::string_view raw);
    // A line given joins the runs the listing shows.
    void listed(std::int64_t number)
    {
        if (!listing_)
            return;
        if (!result_.listed.empty() && result_.listed.back().last + 1 == number)
            ++result_.listed.back().last;
        else
            result_.listed.push_back(LineRun{number, number});
    }
    engine::Cpu cpu_;
    SourceTraps result_;
    bool listing_ = true;
    std::size_t from_ = 0;       // where the next line's bytes begin
    std::int64_t number_ = 0;    // the number of the last line given
    checks::NameValues values_;  // of the names known so far
};

// Every warning name, in the order of the manual page.
extern const std::span<const char* const> trap_names;

// Which warnings are on (all of them at first), and which fail the run.
// The options are read in order and a later one wins, as in the compilers:
// "traps", "all" and "extra" turn every warning on, "no-traps" all off,
// "NAME" and "no-NAME" one of them; "error" and "no-error" make every
// warning fail the run or not, "error=NAME" (which also turns NAME on) and
// "no-error=NAME" one of them, whatever "error" says.
class TrapSwitches {
public:
    TrapSwitches();
    // Takes the text after "-W"; false when it names no warning here.
    bool set(std::string_view option);
    bool on(std::string_view name) const;
    bool on(Warning w) const { return on_[static_cast<std::size_t>(w)]; }
    bool any() const;
    // Whether a warning called name fails the run; null for one of the
    // assembler's own, which only "error" makes fail.
    bool fails(const char* name) const;

private:
    enum Error : signed char { as_all = -1, no = 0, yes = 1 };
    bool set_error(std::string_view name, Error value);
    std::vector<bool> on_;
    std::vector<Error> error_;
    bool all_error_ = false;
};
