// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine watches the core do, beyond what the binding writes: each
// logical line, each statement, each definition and each symbol read. The
// bare programs watch nothing, so there the calls are empty and compile to
// nothing; the engine's build defines them (engine_bind.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ns.h"
#include "core/split.h"
#include "core/state.h"

struct LineReader;

ASM_BEGIN

#ifdef ASM_ENGINE
// A pass begins (Pass tells which).
void seen_pass();
// The reader cut a logical line into Line (with cut_line_pieces, so the
// reader holds its pieces); Line_num is its last piece's number.
inline constexpr bool watching = true;
void seen_line(const LineReader& reader);
// The reader took the source's next n bytes (a block, or a whole text).
void seen_bytes(const char* bytes, std::size_t n);
// The statement just split into these fields of Line.
void seen_fields(const Fields& fields);
// process found this row for the statement's mnemonic (null for none, or
// for no mnemonic), and has done nothing with it yet.
void seen_row(const OpEntry* row);
// process is about to handle the statement, and has handled it.
void seen_statement_start();
void seen_statement_end();
// rmb reserved count bytes; org set the counter.
void seen_reserve(std::uint16_t count);
void seen_origin();

// The engine's reader (expand.cpp): the next logical line into Line, from
// the source that reader reads, a file it includes, or an expansion; Cfn
// and Line_num then name the file and line that hold the text. 0 at the end
// of the source. The reader replays in pass 2 what it read in pass 1.
// from is set to the reader that cut the line; -1 when the next line comes
// from a file again. Reading_plain: the next line comes straight from the
// file being read, the common case, which getaline reads itself.
int expand_getaline(LineReader& reader, const LineReader*& from);
inline bool Reading_plain = true;
// Whether the line just read is to be assembled: a skipped line, or a line
// of a macro's or rept's body as it is defined, is only listed.
inline bool Line_assembled = true;
inline bool line_assembled() { return Line_assembled; }
// process found no instruction or pseudo-operation named Op: whether the
// statement is a word of asm6801's language or a macro call, now handled.
bool language_word();
// The line's key in the forward-reference list: unique in a pass, though
// an expansion reads one body line many times.
inline std::int64_t Line_seq = 0;
inline std::int64_t fwd_line() { return Line_seq; }
// Pass 1 read the program's last line.
void seen_program_end();

// The two limits asm6801 lifts unless its extensions are off (lifted.cpp):
// names of 63 characters, and forward references bounded by memory alone.
inline std::size_t Label_max = LABEL_SIZE - 1;
inline std::size_t label_max() { return Label_max; }
// The forward-reference list is full: whether it could grow.
bool fwd_grow();
// The evaluator read a symbol term: length bytes of its name at name, which
// lies in Operand.
void seen_reference(const char* name, std::size_t length);
#else
inline void seen_pass() {}
inline constexpr bool watching = false;
inline void seen_line(const LineReader&) {}
inline void seen_bytes(const char*, std::size_t) {}
inline void seen_fields(const Fields&) {}
inline void seen_row(const OpEntry*) {}
inline void seen_statement_start() {}
inline void seen_statement_end() {}
inline void seen_reserve(std::uint16_t) {}
inline void seen_origin() {}
inline int expand_getaline(LineReader&, const LineReader*&) { return 0; }
inline constexpr bool Reading_plain = true;
inline bool Line_assembled = true;
inline std::int64_t Line_seq = 0;
inline constexpr bool line_assembled() { return true; }
inline constexpr bool language_word() { return false; }
inline std::int64_t fwd_line() { return Line_num; }
inline void seen_program_end() {}
inline constexpr std::size_t label_max() { return LABEL_SIZE - 1; }
inline constexpr bool fwd_grow() { return false; }
inline void seen_reference(const char*, std::size_t) {}
#endif

ASM_END
