// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/split.h"

#include "core/lex.h"

ASM_BEGIN

namespace {

// Bytes that end a label or mnemonic field: the delimiters and the end of
// the text.
constexpr CharSet field_end = char_set([](int c) { return c == '\0' || delim(c); });

const char* field_stop(const char* p)
{
    while (!field_end.has(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

}  // namespace

bool split_line(const char* line, Fields& fields)
{
    if (line[0] == '*' || line[0] == '\n')
        return false;

    const char* p = field_stop(line);
    std::size_t len = static_cast<std::size_t>(p - line);
    if (len > 0 && line[len - 1] == ':')
        --len;
    fields.label = std::string_view(line, len);

    const char* op = skip_white(p);
    p = field_stop(op);
    fields.op = std::string_view(op, static_cast<std::size_t>(p - op));

    p = skip_white(p);
    fields.operand = std::string_view(p, text_length(p));
    return true;
}

ASM_END
