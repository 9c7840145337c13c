// SPDX-License-Identifier: GPL-3.0-or-later
// Where the assembler's lines lie in a source's bytes. The assembler cuts a
// source into logical lines (a continued line joined, a long line cut into
// pieces of 252 characters) and numbers every piece; a message names the
// number of a statement's last piece. The map takes such a number, and a
// byte column of the logical line's text, back to the bytes of the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/lines.h"
#include "core/state.h"

// One logical line: the numbers of its first and last pieces, the bytes of
// the source it was cut from, and where its last piece begins.
struct SourceLine {
    std::int64_t first;
    std::int64_t number;
    std::size_t start;
    std::size_t end;
    std::size_t last_piece;
};

// The source offset of each byte of a logical line's text: joining a
// continued line drops the backslash and line end, and CR LF reads as LF.
std::vector<std::size_t> map_text(std::string_view source, const SourceLine& line, const char* text);

class SourceMap {
public:
    explicit SourceMap(std::string_view source);
    // The map of lines cut already, in order from the source's start to its
    // end; their last pieces are found here.
    SourceMap(std::string_view source, std::vector<SourceLine> lines);
    const std::vector<SourceLine>& lines() const { return lines_; }
    // The logical line that holds piece number, or null past the last.
    const SourceLine* line_of(std::int64_t number) const;
    // The source offset of a 0-based byte column of the text of the logical
    // line numbered number, just past its text for a column past it; the
    // start of its last piece for the column -1. An earlier piece's number
    // takes a column of that piece's own physical line. Past the last line:
    // the backslash that ends an unfinished statement, else the source's end.
    std::size_t offset(std::int64_t number, std::size_t column) const;
    // The same, given the logical line that holds the number.
    std::size_t offset(const SourceLine& line, std::int64_t number, std::size_t column) const;
    std::string_view source() const { return source_; }

private:
    std::size_t piece_offset(const SourceLine& line, std::int64_t number, std::size_t column) const;
    std::string_view source_;
    std::vector<SourceLine> lines_;
};

// Where the last piece of a continued line begins: after the last
// backslash and line end of its bytes from start to end.
std::size_t last_piece_of(std::string_view source, std::size_t start, std::size_t end);

// Calls each(text, line) for every logical line of a source, cutting each
// once; text is the line as the assembler reads it, NUL-terminated.
template <typename Each>
void each_logical_line(std::string_view source, Each&& each);

// Cuts the one logical line that starts at line.start into buffer.
void cut_at(std::string_view source, const SourceLine& line, char (&buffer)[LINE_SIZE]);

template <typename Each>
void each_logical_line(std::string_view source, Each&& each)
{
    LineReader reader = memory_reader(source);
    char text[LINE_SIZE];
    std::int64_t number = 0;
    std::size_t start = 0;
    for (std::int64_t first = 1; cut_line(reader, text, number); first = number + 1) {
        const std::size_t end = reader.pos;
        const SourceLine line{first, number, start, end, number > first ? last_piece_of(source, start, end) : start};
        each(static_cast<const char*>(text), line);
        start = end;
    }
}
