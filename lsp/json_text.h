// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text written directly, for the answers that hold a member for each
// line, label or token of a file: building a value for every number and
// member first costs more than the work behind the answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lsp/document.h"

class JsonText {
public:
    // Text that is JSON already: punctuation and member names.
    JsonText& raw(std::string_view text)
    {
        text_ += text;
        return *this;
    }
    JsonText& number(std::uint64_t n);
    // Whole numbers with commas between: an array's elements.
    JsonText& numbers(std::span<const std::uint32_t> list);
    // A string, with invalid UTF-8 sent as U+FFFD like every message.
    JsonText& string(std::string_view s);
    JsonText& position(Position p);
    JsonText& range(Position from, Position to);
    // A comma before each element of an array but its first.
    JsonText& next(bool& first)
    {
        if (!first)
            text_ += ',';
        first = false;
        return *this;
    }
    // Room for an answer of about n bytes, made once.
    JsonText& reserve(std::size_t n)
    {
        text_.reserve(n);
        return *this;
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};
