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
