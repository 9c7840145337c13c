// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/source_map.h"

#include <algorithm>
#include <cstring>

#include "core/lines.h"

std::size_t last_piece_of(std::string_view source, std::size_t start, std::size_t end)
{
    for (std::size_t i = end - 1; i > start + 1; --i) {
        if (source[i - 1] != '\n')
            continue;
        std::size_t b = i - 2;
        if (source[b] == '\r' && b > start)
            --b;
        if (source[b] == '\\')
            return i;
    }
    return start;
}

SourceMap::SourceMap(std::string_view source) : source_(source)
{
    each_logical_line(source, [&](const char*, const SourceLine& line) { lines_.push_back(line); });
}

SourceMap::SourceMap(std::string_view source, std::vector<SourceLine> lines) : source_(source), lines_(std::move(lines))
{
    for (SourceLine& line : lines_)
        line.last_piece = line.number > line.first ? last_piece_of(source, line.start, line.end) : line.start;
}

// Where no line is continued or cut, line n is the n-th: tried first.
const SourceLine* SourceMap::line_of(std::int64_t number) const
{
    if (const auto guess = static_cast<std::size_t>(number - 1);
        number > 0 && guess < lines_.size() && lines_[guess].number == number)
        return &lines_[guess];
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), number,
                                     [](const SourceLine& l, std::int64_t n) { return l.number < n; });
    return at == lines_.end() ? nullptr : &*at;
}

void cut_at(std::string_view source, const SourceLine& line, char (&buffer)[LINE_SIZE])
{
    LineReader reader = memory_reader(source.substr(line.start, line.end - line.start));
    std::int64_t number = 0;
    if (!cut_line(reader, buffer, number))
        buffer[0] = '\0';
}

std::vector<std::size_t> map_text(std::string_view source, const SourceLine& line, const char* text)
{
    const std::size_t n = std::strlen(text);
    std::vector<std::size_t> at(n);
    std::size_t d = line.start;
    for (std::size_t l = 0; l < n; ++l) {
        while (d + 1 < line.end && source[d] != text[l])
            ++d;
        at[l] = d++;
    }
    return at;
}

// A piece before the last of a continued line is a physical line of its
// own, and a column in it counts from its first byte (the checks of a
// comment's backslash name it so).
std::size_t SourceMap::piece_offset(const SourceLine& line, std::int64_t number, std::size_t column) const
{
    std::size_t at = line.start;
    for (std::int64_t n = line.first; n < number && at < line.end; ++n) {
        const std::size_t nl = source_.find('\n', at);
        at = nl == std::string_view::npos || nl + 1 > line.end ? line.end : nl + 1;
    }
    if (column == static_cast<std::size_t>(-1))
        return at;
    std::size_t stop = source_.find('\n', at);
    stop = stop == std::string_view::npos ? source_.size() : stop;
    if (stop > at && source_[stop - 1] == '\r')
        --stop;
    return std::min(at + column, stop);
}

std::size_t SourceMap::offset(std::int64_t number, std::size_t column) const
{
    const SourceLine* line = line_of(number);
    if (line == nullptr) {
        // Past the last line lies only a statement that the end of the
        // source left unfinished, which the reader drops: it waits on the
        // backslash at its end.
        const std::size_t done = lines_.empty() ? 0 : lines_.back().end;
        const std::size_t last = source_.find_last_not_of("\r\n");
        return last != std::string_view::npos && last >= done && source_[last] == '\\' ? last : source_.size();
    }
    return offset(*line, number, column);
}

std::size_t SourceMap::offset(const SourceLine& line, std::int64_t number, std::size_t column) const
{
    if (number < line.number)
        return piece_offset(line, number, column);
    // Two answers need no cut: the start of the last piece, and column 0
    // of a line whose first byte is the first of its text (all but a line
    // end or a NUL).
    if (column == static_cast<std::size_t>(-1))
        return line.last_piece;
    const char first = line.start < line.end ? source_[line.start] : '\n';
    if (column == 0 && first != '\n' && first != '\r' && first != '\0')
        return line.start;
    char text[LINE_SIZE];
    cut_at(source_, line, text);
    const std::vector<std::size_t> at = map_text(source_, line, text);
    if (column < at.size())
        return at[column];
    return at.empty() ? line.last_piece : at.back() + 1;
}
