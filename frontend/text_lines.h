// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a text that is no source (S-records, a symbol file), as the
// programs read them: cut at each newline, a carriage return before it
// dropped, a last line without one a line all the same. A source's lines
// are the assembler's own (frontend/lines.h).
#pragma once

#include <string_view>

// Takes the first line off text into line; false when text is empty.
inline bool next_line(std::string_view& text, std::string_view& line)
{
    if (text.empty())
        return false;
    const std::size_t nl = text.find('\n');
    line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}
