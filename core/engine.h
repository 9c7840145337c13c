// SPDX-License-Identifier: GPL-3.0-or-later
// The assembler as a call: one assembly of a program (sources, CPU) whose
// every product goes to sinks instead of the process's streams and files.
// asm6801 and the language server run it in their own process; the bare
// programs asm68hc11 and asm6301 keep their own bindings of the same core
// (standard output, m.out, the exit status), chosen at build time.
//
// One assembly runs at a time in a process: the core keeps its one global
// state per CPU. Between calls every piece of it is reset and freed (the
// symbol table, the forward-reference block, the kept text of sources that
// are not regular files), so a call gives exactly what a fresh process
// would, and costs what its program costs. A source that is not a regular
// file (a pipe, a device) is kept for pass 2 up to 64 MiB; a longer one ends
// the assembly with a fatal message ("as: can't read NAME: more than 64 MiB
// from a source that is not a regular file").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cpu.h"
#include "core/split.h"

struct OpEntry;

namespace engine {

// A source of one assembly: the file called name, or, when has_text, the
// bytes of text shown under that name (an editor's buffer, saved or not).
struct Source {
    std::string name;
    bool has_text = false;
    std::string text;
};

enum class Severity : std::uint8_t { error, warning, fatal };

// What asm6801's language adds to the bare one, for one assembly: the words
// (include, the conditionals, macros, rept), the directories an include
// searches after the includer's own, and the symbols defined before the
// first source, as an equ would. With extensions off the words are
// unknown mnemonics, and the bare programs' limits hold.
struct Language {
    bool extensions = false;
    std::vector<std::string> include_dirs;
    struct Define {
        std::string name;
        std::int16_t value;
    };
    std::vector<Define> defines;
    // The most lines a run expands; a fuzz target keeps it small.
    std::uint64_t expanded_max = std::uint64_t{1} << 24;
    // The longest name: asm6801 takes the long names of today's sources.
    std::size_t name_max() const { return extensions ? 63 : 15; }
};

// One step of the chain that led to a line, outermost first: the include
// line of a file, the call of a macro, or the rept whose lines these are.
// file and line say where that line is; column is that of its mnemonic.
struct Step {
    enum class Kind : std::uint8_t { include, macro, rept } kind;
    int file;
    std::int64_t line;
    int column;
    std::string_view name;  // the macro's name, or the included file's
};

// A message of the core, as the bare programs print it but in parts.
// file is an index into the sources, or -1 where the message names no
// file; line is the assembler's line number in that file (0: none).
// message is the fixed text: no "Warning --- ", no prefix. A source that
// cannot be opened is an error of that file at line 0 ("as: can't open
// NAME"); a fatal message ends the assembly with status 255, and its file
// and line say where the assembly stood (-1 and 0 outside any source).
// column, when not 0, is the 1-based column the message points at; chain
// is the way to its line through includes and expansions. text is the
// logical line the message is about when the message has no column and
// names the line read last (without its line end); else empty.
struct Diagnostic {
    int file;
    std::int64_t line;
    int pass;
    Severity severity;
    std::string_view message;
    int column = 0;
    std::span<const Step> chain = {};
    std::string_view text = {};
};

// One piece of a logical line: the assembler counts each read (at most 253
// bytes, or one line of a continued statement) as a line of its own.
struct Piece {
    std::int64_t line;   // the assembler's number of this piece
    std::size_t offset;  // where the piece starts in the logical line's text
};

// What the core found in a statement's line: its fields as it split them
// (views into the line's text), and the row of the CPU's table (or of the
// pseudo-ops) that its mnemonic names, null for none.
struct LineParse {
    Fields fields;
    const OpEntry* row;
};

// Each logical line as the reader hands it over, in both passes; text has
// no newline and stays valid only during the call. A line that is
// assembled as a statement comes once the core has split it and looked its
// mnemonic up, before the statement is handled, with parse set; the others
// as they are read.
struct LogicalLine {
    int file;
    std::int64_t line;  // the number the assembler gives it: its last piece
    int pass;
    std::string_view text;
    std::span<const Piece> pieces;
    // The offset in the source's bytes (those source_bytes hands over)
    // right after the line's last byte read, its line end included.
    std::size_t end = 0;
    // How the line was reached (empty for a line of a source itself), and
    // whether it is a macro's or rept's line; skipped lines, and the lines
    // of a definition's body, are not assembled.
    std::span<const Step> chain = {};
    bool expanded = false;
    bool assembled = true;
    const LineParse* parse = nullptr;
};

// Each statement that parse_line accepted, in both passes, also under
// `opt nol`. bytes holds the first min(size, 64) bytes placed (none in
// pass 1); size counts them all, reserved counts what rmb/ds reserves.
// cycles is counted whether or not `opt c` is on. address is the counter
// before the statement, the new origin for org (equ's value is only in the
// listing's address column). wraps: the statement places or reserves a byte
// at an address reached by counting past $FFFF rather than set by org: a
// byte beyond $FFFF, an rmb block that runs past it, or the first byte at
// $0000 after a statement that ended at $FFFF. text is the statement's
// logical line, without its line end.
struct Statement {
    int file;
    std::int64_t first_line;
    std::int64_t last_line;
    int pass;
    std::uint16_t address;
    std::span<const std::uint8_t> bytes;
    std::uint32_t size;
    std::uint32_t reserved;
    int cycles;
    bool listed;
    bool wraps;
    std::span<const Step> chain = {};  // as the line's: the includes and calls that led to it
    std::string_view text = {};
};

// A symbol term the evaluator read: column is the byte offset of the name's
// first character in the logical line's text.
struct SymbolReference {
    std::string_view name;
    int file;
    std::int64_t line;
    std::size_t column;
    int pass;
};

// What one assembly hands over; every hook does nothing unless overridden.
// listing_line is called, and listing lines formatted at all, only when
// listing is true. Strings and spans stay valid only during the call.
class Sinks {
public:
    virtual ~Sinks() = default;
    bool listing = false;
    // line and reference are called only while their switch is on (read as
    // each pass starts, after pass_start: a caller may want the lines of
    // pass 1 alone); statement while want_statements is on, read at each
    // statement's end (a sink may turn it on once something needs them), or
    // for a statement that wraps while want_wraps is on. A statement's wraps
    // is set only in a pass that wants wraps or statements from its start.
    // A caller that needs none of them spares the assembly the work of
    // building them.
    bool want_lines = true;
    bool want_statements = true;
    bool want_wraps = false;
    bool want_references = true;
    virtual void pass_start(int /*pass*/) {}
    virtual void diagnostic(const Diagnostic&) {}
    // A listing line as the bare program prints it, newline included.
    virtual void listing_line(std::string_view) {}
    // An S1 record's contents as the core cuts it (at 32 bytes, an org, an
    // rmb, the end of each file, the wrap past $FFFF), in pass 2.
    virtual void record(std::uint16_t /*address*/, std::span<const std::uint8_t> /*bytes*/) {}
    // After pass 2's last record: where the bare program writes S9030000FC.
    virtual void object_end() {}
    virtual void line(const LogicalLine&) {}
    // In pass 1, while want_lines is on: a source's bytes as the reader
    // takes them, in order (one block at a time), before the lines cut
    // from them; for a check that needs the bytes between the lines.
    virtual void source_bytes(int /*file*/, std::string_view /*bytes*/) {}
    virtual void statement(const Statement&) {}
    // An included file, the first time it is read: the sources' indexes
    // go on from the last source given.
    virtual void file(int /*index*/, std::string_view /*name*/) {}
    // A macro defined, in pass 1, at its macro line.
    virtual void macro(std::string_view /*name*/, int /*file*/, std::int64_t /*line*/) {}
    virtual void reference(const SymbolReference&) {}
};

// A symbol of an assembly's table.
struct Symbol {
    std::string_view name;
    std::int16_t value;
    int file;
    std::int64_t line;
};

// What one assembly comes to: the status the bare program would exit with
// (the error count capped at 255, 255 after a fatal message, 1 for no
// source), and its symbol table.
class Result {
public:
    int status = 255;
    // The table sorted by name in byte order, made at the first call (a
    // sort a caller that needs no table is spared); its names stay valid
    // until the next assembly starts, and after that it is empty.
    const std::vector<Symbol>& symbols() const;

private:
    friend Result assemble(Cpu, std::span<const Source>, Sinks&, const Language&);
    Cpu cpu_ = Cpu::hc11;
    unsigned long run_ = 0;
    mutable bool read_ = false;
    mutable std::vector<Symbol> symbols_;
};

// One assembly. An exception thrown by a sink passes through, the assembly
// abandoned. A sink that calls assemble gets 255 and a fatal message, and
// the running assembly goes on.
Result assemble(Cpu cpu, std::span<const Source> sources, Sinks& sinks, const Language& language = {});

// The value of name in the table of the assembly running, or of the last
// one run until the next starts: during pass 1, the names that the lines
// read so far defined (a label's value then is its final one, or the
// assembly has an error); none for a name the table does not hold.
std::optional<std::int16_t> defined_value(std::string_view name);

}  // namespace engine
