// SPDX-License-Identifier: GPL-3.0-or-later
// The core's operations, grouped by the file that defines them. Back ends
// use eval, emit, eword, lobyte, error, warn, fatal and the lexical helpers.
#pragma once

#include <cstdint>

#include "core/engine.h"
#include "core/ns.h"
#include "core/optable.h"
#include "core/state.h"

struct Term;
struct LineReader;

ASM_BEGIN

// driver.cpp: the two passes and the diagnostics
// Runs pass 1 over every file and, when it found no error, pass 2, then
// ends the object file; initialize must have been called.
void assemble_files();
void initialize();
void re_init();
void make_pass();
void error(const char* message);
void warn(const char* message);
[[noreturn]] void fatal(const char* message);
// Every piece of the assembler state back to its start value, every block
// the last run allocated freed: a new run then starts as in a fresh process.
void state_reset();
// The three texts one after the other, in a buffer of the core's that the
// next call reuses and state_reset frees: a message that names a file.
const char* joined(const char* a, const char* b, const char* c = "");
// The error count as an exit status: statuses keep 8 bits on most platforms,
// and 256 errors must not read as success.
int exit_status();

// The binding: where a run's products go, bound at build time. The bare
// programs' (bare.cpp) prints to standard output and writes m.out; the
// engine's (engine_bind.cpp) hands everything to the caller's sinks.
// A message of the current file and pass; line 0 when it has no line.
void report(engine::Severity severity, std::int64_t line, const char* message);
// Ends the run after report gave the fatal message: the bare program exits,
// the engine unwinds to its entry.
[[noreturn]] void fatal_end();
// Opens the object file, before any source is read.
void object_open();
// One S1 record's bytes, in pass 2.
void put_record(std::uint16_t address, const std::uint8_t* bytes, int count);
// Ends the object file after pass 2's last record.
void f_trailer();
// The listing line of the line just handled.
void print_line();

// bare.cpp, the bare programs' binding: the run of main, and its end, which
// closes the object file, prints the count and ends the process with it.
[[noreturn]] void run(int argc, char** argv);
[[noreturn]] void end_run();

// reader.cpp: source files, logical lines and statement dispatch
bool source_open(const char* name);
// The reader of the file being read: the source's, or an included file's.
LineReader& source_reader();
// A reader of text held in memory, which warns of a continuation too long
// as a source's reader does.
LineReader held_reader(std::string_view text);
void source_close();
// Frees the kept text of the sources that are not regular files.
void source_release();
int getaline();
int parse_line();
void process();

// emit.cpp: object bytes and S-records
void emit(int byte);
void eword(int word);
void f_record();
constexpr int lobyte(int value) { return value & 0xFF; }
constexpr int hibyte(int value) { return (value >> 8) & 0xFF; }

// listing.cpp: formats the current line's listing line at at (at most
// LIST_LINE_MAX bytes, newline included); returns its end.
char* format_line(char* at);
// The head, the widest cycle field, the text, and 58 bytes more on lines of
// their own (listing.cpp checks it against its columns).
// The column between the bytes and the text that marks an expanded line.
inline constexpr std::size_t LIST_MARK = 23;
inline constexpr std::size_t LIST_LINE_MAX = 24 + 64 + LINE_SIZE + (P_MAX - 6) * 3 + (P_MAX / 6) * 5 + 1;

// fwdref.cpp: lines that used a symbol before its definition
void fwdinit();
void fwdmark();
void fwdreinit();
void fwdnext();
void fwdfree();

// symtab.cpp
int hash(const char* name);
int install(const char* name, int value);
SymEntry* lookup(const char* name);
// Empties the table and frees its entries: the engine between runs, the
// unit tests before each case.
void sym_clear();
// The entry of a name, with no effect on the state, or null.
const SymEntry* sym_find(const char* name);
// Calls visit for every entry of the table, in no particular order.
void sym_walk(void (*visit)(const SymEntry& entry, void* context), void* context);

// eval.cpp; the expression syntax itself is in scan.h
int eval();
int get_term(const Term& t);
// Takes the character at Optr and steps past it; the end of the operand is
// taken as the character found and never stepped over.
int take_char();

// encode.cpp: what both back ends encode alike
// The form's prebyte and opcode byte, and its cycle step.
inline void emit_opcode(int opcode, Encoding form)
{
    if (form.prebyte != 0)
        emit(form.prebyte);
    emit(opcode + form.offset);
    Cycles += form.step;
}
// An address operand: evaluated, then in the class's direct form where it
// fits, else in its extended form.
void do_address(int opcode, const ClassForms& forms);
// An immediate operand, Optr at its '#'.
void do_immediate(int opcode, const ClassForms& forms);

// One class of a back end's table, its forms known at compile time: the
// shape they give it picks which of the back end's readers takes the
// operand. Back holds the CPU's form index, the mode its find_mode gives a
// '#' operand, and the readers.
template <class Back, std::uint8_t C>
void encode_class(int opcode)
{
    constexpr const ClassForms& forms = Back::index.of[C];
    constexpr Shape shape = Back::index.shape[C];
    static_assert(shape != Shape::none, "a class without forms");
    const int mode = Back::mode_of();
    if constexpr (shape == Shape::inherent) {
        emit_opcode(opcode, forms.at[MD_INHERENT]);
    } else if constexpr (shape == Shape::relative) {
        Back::relative(opcode);
    } else if constexpr (shape == Shape::general) {
        if (mode == Back::IMMEDIATE && !forms.has(MD_IMM8) && !forms.has(MD_IMM16))
            error("Immediate Addressing Illegal");
        else
            Back::general(opcode, forms, mode);
    } else if constexpr (shape == Shape::memory_only) {
        Back::memory_only(opcode, forms, mode);
    } else {
        Back::bit(opcode, C, forms, mode);
    }
}

// pseudo.cpp
void do_pseudo(int number);

// optable.cpp: the program's own table, then the pseudo-ops
inline const OpEntry* mne_look(const char* name) { return mne_look_in(table, name); }

ASM_END
