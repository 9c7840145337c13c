// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/json_text.h"

#include <algorithm>
#include <charconv>

#include "lsp/protocol.h"

JsonText& JsonText::number(std::uint64_t n)
{
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(digits, static_cast<std::size_t>(end - digits));
    return *this;
}

// Written a block at a time: growing the text to its widest first would
// fill it with bytes only to overwrite them.
JsonText& JsonText::numbers(std::span<const std::uint32_t> list)
{
    constexpr std::size_t widest = 11;  // a comma and ten digits
    char block[4096];
    char* at = block;
    text_.reserve(text_.size() + list.size() * 3);  // most are a digit and a comma
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (at + widest > std::end(block)) {
            text_.append(block, static_cast<std::size_t>(at - block));
            at = block;
        }
        if (i > 0)
            *at++ = ',';
        if (list[i] < 10)  // most of the numbers of semantic tokens
            *at++ = static_cast<char>('0' + list[i]);
        else
            at = std::to_chars(at, at + widest, list[i]).ptr;
    }
    text_.append(block, static_cast<std::size_t>(at - block));
    return *this;
}

JsonText& JsonText::string(std::string_view s)
{
    const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
    });
    if (!plain)
        return raw(message_text(json(std::string(s))));
    text_ += '"';
    text_ += s;
    text_ += '"';
    return *this;
}

namespace {

// A position's text into a buffer, written at once: most of a hint's or a
// lens's text is positions.
char* put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

char* put(char* at, std::size_t n) { return std::to_chars(at, at + 20, n).ptr; }

char* put(char* at, Position p)
{
    at = put(put(at, "{\"line\":"), p.line);
    return put(put(put(at, ",\"character\":"), p.character), "}");
}

}  // namespace

JsonText& JsonText::position(Position p)
{
    char text[64];
    return raw(std::string_view(text, static_cast<std::size_t>(put(text, p) - text)));
}

JsonText& JsonText::range(Position from, Position to)
{
    char text[160];
    char* at = put(put(put(put(text, "{\"start\":"), from), ",\"end\":"), to);
    return raw(std::string_view(text, static_cast<std::size_t>(put(at, "}") - text)));
}
