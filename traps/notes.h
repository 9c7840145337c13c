// SPDX-License-Identifier: GPL-3.0-or-later
// What a message of the assembler leaves unsaid, told in a note after it:
// which name is undefined (and the defined one it is likely to be), what
// an unrecognized mnemonic is likely to be, how far a branch fell short.
// asm6801 and the language server add the same notes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/engine.h"
#include "traps/traps.h"

// What is known of the line a message is about.
struct MessageLine {
    engine::Cpu cpu;
    std::string_view text;                    // as the assembler read it, without its newline
    std::span<const engine::Symbol> symbols;  // of the assembly, sorted by name in byte order
    bool placed = false;                      // the line's statement was placed, at:
    std::uint16_t address = 0;
    std::uint32_t size = 0;
    bool suggest = true;  // look for a likely name among the symbols
    // How many "Symbol Undefined" messages came before this one on the
    // line: the assembler gives one for each undefined name, in order.
    int undefined_before = 0;
};

struct MessageNote {
    int column = 0;  // 1-based byte column the message is about; 0: the line
    int length = 0;  // the bytes it covers from there
    std::string note;
    std::optional<Fix> fix;  // the note's spelling as an edit, where it is one
};

// The note for the assembler's message (its fixed text) about the line;
// none where there is nothing to add.
std::optional<MessageNote> message_note(std::string_view message, const MessageLine& line);

// Whether the second of two errors of one line only follows from the first
// (a branch to an undefined symbol, out of range), and is better told as a
// note of it.
bool follows_from(std::string_view first, std::string_view second);

// The notes of one run's messages, taken in the order they came: a later
// error of a line that only follows from the line's first error is told as
// a note of that one, and the first few errors get a likely name (each
// look costs a pass over the symbols; a reader reads the first few).
class RunNotes {
public:
    // Whether the message is told as a note of its line's first error.
    bool follows(int file, std::int64_t line, bool error, std::string_view message);
    // The note of a message told on its own.
    std::optional<MessageNote> note(std::string_view message, MessageLine line);

private:
    static constexpr int suggestions = 100;
    int file_ = -1;  // where the line's first error is
    std::int64_t line_ = 0;
    std::string first_;
    int suggested_ = 0;
    int at_file_ = -1;  // the message follows last saw
    std::int64_t at_line_ = 0;
    int undefined_file_ = -1;  // the line of the last "Symbol Undefined", as read
    std::int64_t undefined_line_ = 0;
    std::string undefined_text_;
    int undefined_seen_ = 0;
};
