// SPDX-License-Identifier: GPL-3.0-or-later
// The line cutter: the one place that knows how a source's bytes fall into
// logical lines. A read takes at most 253 characters and stops after a
// newline; CR LF reads as LF; a NUL ends a piece's text; a piece whose
// next-to-last character is a backslash continues in the next read, written
// over the backslash, in the room that is left. The assembler cuts the lines
// of its source file with it, and so can any tool that must number and read
// lines as the assembler does, from a source held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/state.h"

// A logical line has at most this many pieces: every piece but the last
// takes at least 3 bytes of its 254, and once fewer than 3 are left the next
// piece is the last.
inline constexpr int PIECES_MAX = LINE_ROOM / 3 + 2;

// Where the cutter stands in a source: the bytes at hand and how to get more.
struct LineReader {
    const char* block = nullptr;  // block[pos] to block[len - 1] are still to be read
    std::size_t pos = 0;
    std::size_t len = 0;
    // Where the next NUL byte of the block lies, at or after pos, or len when
    // there is none: a block rarely holds one, so it is searched for once per
    // block rather than once per line.
    std::size_t nul = 0;
    // How many bytes of the source came before the block.
    std::uint64_t before = 0;
    // Makes the source's next bytes the block (with set_block); false at its
    // end. Called once per block, never per line.
    bool (*refill)(LineReader&) = nullptr;
    // Called when a continued line has less than 3 bytes of room left, after
    // its last piece has been counted and before the next is read.
    void (*too_long)() = nullptr;
    // Of the last cut_line: the length of the line's text, up to a NUL it
    // holds, its newline included; and, when the source ended inside a
    // continued line, which is then dropped, the column of the backslash
    // that continued its last piece.
    std::size_t length = 0;
    bool dropped = false;
    int backslash_column = 0;
    // Of the last cut_line_pieces: how many pieces the line was joined
    // from, and where each starts in it.
    int pieces = 0;
    std::uint8_t piece_at[PIECES_MAX] = {};
};

ASM_BEGIN

// Starts a new block of len bytes at block.
void set_block(LineReader& reader, const char* block, std::size_t len);

// A reader of bytes held in memory, all in one block; the bytes must stay
// where they are while it reads.
LineReader memory_reader(std::string_view bytes);

// Cuts the next logical line into line, of LINE_SIZE bytes of which it uses
// the first LINE_ROOM, as a NUL-terminated text, normally ending in a
// newline, and adds one to number for each piece read. False at the end of the source: what was gathered of
// an unfinished continued line is then dropped.
bool cut_line(LineReader& reader, char* line, std::int64_t& number);
// cut_line, which also records the line's pieces in the reader. A reader
// that needs them pays for them; the assembler's own passes do not. At the
// end of the source, with nothing read, line keeps the line cut before (whose
// messages may still come), or, where an unfinished continued line took
// it, begins with a NUL.
bool cut_line_pieces(LineReader& reader, char* line, std::int64_t& number);

ASM_END
