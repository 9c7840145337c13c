// SPDX-License-Identifier: GPL-3.0-or-later
// A source's logical lines with the numbers the assembler gives them, cut
// from its bytes in memory by the assembler's own line cutter.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/lines.h"

class LogicalLines {
public:
    explicit LogicalLines(std::string_view bytes) : reader_(memory_reader(bytes)) {}
    // Bytes that follow the line numbered number.
    LogicalLines(std::string_view bytes, std::int64_t number) : reader_(memory_reader(bytes)), number_(number) {}

    // The next logical line, NUL-terminated and maybe ending in a newline,
    // as the assembler has it; null at the end. The text stays valid until
    // the next call.
    const char* next() { return cut_line(reader_, line_, number_) ? line_ : nullptr; }
    // The same without the newline at its end, as the assembler's operand
    // field ends; length is set to the text's length.
    const char* next_text(std::size_t& length)
    {
        if (!cut_line(reader_, line_, number_))
            return nullptr;
        length = reader_.length;
        if (length > 0 && line_[length - 1] == '\n')
            line_[--length] = '\0';
        return line_;
    }
    // Where in the bytes the next line begins.
    std::size_t offset() const { return reader_.pos; }
    // The number of the line next returned.
    std::int64_t number() const { return number_; }
    // After next returned null: whether the file ended inside a continued
    // line, which the assembler drops; the number of its last line and the
    // column of the backslash that continued it.
    bool dropped() const { return reader_.dropped; }
    int dropped_column() const { return reader_.backslash_column; }

private:
    LineReader reader_;
    std::int64_t number_ = 0;
    char line_[LINE_SIZE];
};
