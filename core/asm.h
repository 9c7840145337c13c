// SPDX-License-Identifier: GPL-3.0-or-later
// The core's operations, grouped by the file that defines them. Back ends
// use eval, emit, eword, lobyte, error, warn, fatal and the lexical helpers.
#pragma once

#include "core/optable.h"
#include "core/state.h"

// driver.cpp: the two passes and the diagnostics
[[noreturn]] void run(int argc, char** argv);
// Closes the object file, prints the count and ends the process with it.
[[noreturn]] void end_run();
void initialize();
void re_init();
void make_pass();
void error(const char* message);
void warn(const char* message);
[[noreturn]] void fatal(const char* message);

// reader.cpp: source files, logical lines and statement dispatch
bool source_open(const char* name);
void source_close();
int getaline();
int parse_line();
void process();

// emit.cpp: object bytes and S-records
void emit(int byte);
void eword(int word);
void f_record();
// Ends the object file after pass 2's last record.
void f_trailer();
constexpr int lobyte(int value) { return value & 0xFF; }
constexpr int hibyte(int value) { return (value >> 8) & 0xFF; }

// listing.cpp: listing lines are buffered; anything else written to stdout
// flushes them first, so that messages keep their place among the lines.
void print_line();
void list_flush();

// fwdref.cpp: lines that used a symbol before its definition
void fwdinit();
void fwdmark();
void fwdreinit();
void fwdnext();

// symtab.cpp
int hash(const char* name);
int install(const char* name, int value);
SymEntry* lookup(const char* name);
// Empties the table and frees its entries; a run never does, the unit tests
// start each case so.
void sym_clear();

// eval.cpp; the expression syntax itself is in scan.h
struct Term;
int eval();
int get_term(const Term& t);
// Takes the character at Optr and steps past it; the end of the operand is
// taken as the character found and never stepped over.
int take_char();
// The size an address operand asks for: '>' or a forward reference forces
// 16 bits, '<' forces 8, otherwise 8 bits hold the values 0 to 255.
inline bool wants_extended()
{
    return Force_word || (!Force_byte && (Result < 0 || Result > 255));
}

// pseudo.cpp
void do_pseudo(int number);

// optable.cpp: the program's own table, then the pseudo-ops
inline const OpEntry* mne_look(const char* name) { return mne_look_in(table, name); }
