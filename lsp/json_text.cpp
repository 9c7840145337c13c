// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/json_text.h"

#include <algorithm>
#include <charconv>

#include "lsp/protocol.h"

JsonText& JsonText::number(std::uint64_t n)
{
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(digits, end);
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

JsonText& JsonText::position(Position p)
{
    raw("{\"line\":").number(p.line).raw(",\"character\":").number(p.character);
    return raw("}");
}

JsonText& JsonText::range(Position from, Position to)
{
    raw("{\"start\":").position(from).raw(",\"end\":").position(to);
    return raw("}");
}
