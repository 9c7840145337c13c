// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/symmap.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>
#include <utility>

#include "core/lex.h"
#include "core/spellings.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool name_char(char c) { return alphan(static_cast<unsigned char>(c)) != 0; }

char* put_hex4(char* out, std::uint16_t value)
{
    out[0] = HEX_UPPER[value >> 12];
    out[1] = HEX_UPPER[value >> 8 & 0xF];
    out[2] = HEX_UPPER[value >> 4 & 0xF];
    out[3] = HEX_UPPER[value & 0xF];
    return out + 4;
}

char* put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

std::size_t digits(std::int64_t n)
{
    std::size_t d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// What a row of the map takes: the name's column and two blanks, "$HHHH",
// two blanks, the file name, a colon, the line number and the newline.
std::size_t row_size(std::size_t width, std::size_t file, std::int64_t line)
{
    return width + 2 + 5 + 2 + file + 1 + digits(line) + 1;
}

// Writes "NAME...  $HHHH  FILE:LINE\n" at out; returns its end.
char* put_row(char* out, const MapSymbol& s, std::size_t width, std::string_view file)
{
    out = put(out, s.name);
    out = std::fill_n(out, width - s.name.size() + 2, ' ');
    *out++ = '$';
    out = put_hex4(out, s.value);
    out = put(out, "  ");
    out = put(out, file);
    *out++ = ':';
    out = std::to_chars(out, out + digits(s.line), s.line).ptr;
    *out++ = '\n';
    return out;
}

}  // namespace

bool expression_name(std::string_view name)
{
    return !name.empty() && alpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), name_char);
}

bool noice_name(std::string_view name)
{
    return !name.empty() && !digit(name[0]) &&
           std::all_of(name.begin(), name.end(), [](char c) { return name_char(c) || c == '?'; });
}

std::string map_text(const std::vector<MapSymbol>& symbols, const std::vector<std::string>& files)
{
    // Names are padded to the longest a label can be, so the columns stay put
    // from one build to the next.
    std::size_t width = 15;
    for (const MapSymbol& s : symbols)
        width = std::max(width, s.name.size());
    std::size_t room = 0;
    for (const MapSymbol& s : symbols)
        room += row_size(width, files[static_cast<std::size_t>(s.file)].size(), s.line);

    const std::string head = "asm6801 symbol map: " + std::to_string(symbols.size()) +
                             (symbols.size() == 1 ? " symbol" : " symbols") + ", by name, then by value\n";
    std::string text(head.size() + 2 * room, '\0');
    char* out = put(text.data(), head);

    // Each row is written once, in name order; the rows by value are copies,
    // ordered by value, then by position, which keeps the name order within
    // each value. It is std::stable_sort's order, without the buffer that
    // std::stable_sort allocates and quietly does without when memory runs
    // short.
    std::vector<std::uint32_t> row(symbols.size() + 1);
    std::vector<std::uint32_t> by_value(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        row[i] = static_cast<std::uint32_t>(out - text.data());
        out = put_row(out, symbols[i], width, files[static_cast<std::size_t>(symbols[i].file)]);
        by_value[i] = static_cast<std::uint32_t>(i);
    }
    row[symbols.size()] = static_cast<std::uint32_t>(out - text.data());
    std::sort(by_value.begin(), by_value.end(), [&symbols](std::uint32_t a, std::uint32_t b) {
        return std::tie(symbols[a].value, a) < std::tie(symbols[b].value, b);
    });
    for (const std::uint32_t i : by_value)
        out = std::copy(text.data() + row[i], text.data() + row[i + 1], out);
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string noice_text(const std::vector<MapSymbol>& symbols)
{
    constexpr std::string_view DEFINE = "DEFINE ";
    std::size_t room = 0;
    for (const MapSymbol& s : symbols)
        room += DEFINE.size() + s.name.size() + 8;
    std::string text(room, '\0');
    char* out = text.data();
    for (const MapSymbol& s : symbols) {
        if (!noice_name(s.name))
            continue;
        out = put(out, DEFINE);
        out = put(out, s.name);
        out = put(out, " 0x");
        out = put_hex4(out, s.value);
        *out++ = '\n';
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string equ_text(const std::vector<MapSymbol>& symbols, int defined_first)
{
    std::vector<const MapSymbol*> order;
    for (const MapSymbol& s : symbols)
        if (expression_name(s.name))
            order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [defined_first](const MapSymbol* a, const MapSymbol* b) {
        return std::tuple(a->file != defined_first, a->file, a->line) <
               std::tuple(b->file != defined_first, b->file, b->line);
    });
    std::string text;
    for (const MapSymbol* s : order) {
        char value[8];
        std::snprintf(value, sizeof value, "$%04X", s->value);
        text += s->name + " equ " + value + "\n";
    }
    return text;
}

std::string noice_lines(const std::vector<SourceLine>& lines, const std::vector<std::string>& files)
{
    std::string text;
    int file = -1;
    for (const SourceLine& l : lines) {
        if (l.file < 0 || static_cast<std::size_t>(l.file) >= files.size())
            continue;
        if (l.file != file)
            text += "FILE " + files[static_cast<std::size_t>(l.file)] + "\n";
        file = l.file;
        char address[8];
        std::snprintf(address, sizeof address, "0x%04X", l.address);
        text += "LINE " + std::to_string(l.line) + " " + address + "\n";
    }
    return text;
}
