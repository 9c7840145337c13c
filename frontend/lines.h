// SPDX-License-Identifier: GPL-3.0-or-later
// A source's logical lines with the numbers the assembler gives them, cut
// from its bytes by the rules of the assembler's reader: a read takes at
// most 253 characters and stops after a newline, CR LF reads as LF, a NUL
// ends a line's text, and a line whose next-to-last character is a
// backslash continues in the next read, in the room that is left. The
// assembler reads from its source file; this reads from memory, and a test
// holds the two to the same lines.
#pragma once

#include <cstdint>
#include <string_view>

class LogicalLines {
public:
    explicit LogicalLines(std::string_view bytes) : bytes_(bytes), nul_(bytes.find('\0')) {}

    // The next logical line, NUL-terminated and maybe ending in a newline,
    // as the assembler has it; null at the end. The text stays valid until
    // the next call.
    const char* next();
    // The same without the newline at its end, as the assembler's operand
    // field ends; length is set to the text's length.
    const char* next_text(std::size_t& length);
    // The number of the line next returned.
    std::int64_t number() const { return number_; }
    // After next returned null: whether the file ended inside a continued
    // line, which the assembler drops; the number of its last line and the
    // column of the backslash that continued it.
    bool dropped() const { return dropped_; }
    int dropped_column() const { return backslash_column_; }

private:
    bool read_piece(char* dst, int room, std::size_t& text);
    const char* next_line();

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t nul_;  // the next NUL byte at or after pos_, found once, not per line
    std::int64_t number_ = 0;
    bool dropped_ = false;
    int backslash_column_ = 0;
    std::size_t length_ = 0;  // of the text next_line returned, its newline included
    char line_[256];
};
