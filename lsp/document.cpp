// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/document.h"

#include <algorithm>
#include <cstring>

#include "lsp/utf8.h"

Document::Document(std::string text) : text_(std::move(text)) { index(); }

Document::Document(std::string text, const Document& same) : text_(std::move(text)), starts_(same.starts_)
{
    if (text_ != same.text_)
        index();
}

void Document::assign(std::string text)
{
    text_ = std::move(text);
    index();
}

// A line feed ends a line, and so does a carriage return that no line feed
// follows; most texts have no carriage return at all, so each line is
// found by one search for its line feed and one for a carriage return.
void Document::index()
{
    starts_.assign(1, 0);
    const char* const text = text_.data();
    const std::size_t n = text_.size();
    const char* cr = static_cast<const char*>(std::memchr(text, '\r', n));
    for (std::size_t i = 0; i < n;) {
        const void* lf = std::memchr(text + i, '\n', n - i);
        const std::size_t end = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : n;
        while (cr != nullptr && static_cast<std::size_t>(cr - text) < end) {
            const std::size_t at = static_cast<std::size_t>(cr - text);
            if (at + 1 != end || lf == nullptr)
                starts_.push_back(at + 1);
            cr = static_cast<const char*>(std::memchr(text + at + 1, '\r', n - at - 1));
        }
        if (lf == nullptr)
            break;
        starts_.push_back(end + 1);
        i = end + 1;
    }
}

std::string_view Document::line(std::size_t n) const
{
    std::size_t end = n + 1 < starts_.size() ? starts_[n + 1] : text_.size();
    if (end > starts_[n] && text_[end - 1] == '\n')
        --end;
    if (end > starts_[n] && text_[end - 1] == '\r')
        --end;
    return std::string_view(text_).substr(starts_[n], end - starts_[n]);
}

std::size_t Document::offset(Position p) const
{
    if (p.line >= starts_.size())
        return text_.size();
    const std::string_view text = line(p.line);
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Char c = utf8_char(text, i);
        // A column inside a surrogate pair falls back to the pair's start.
        if (units + static_cast<std::size_t>(c.units) > p.character)
            break;
        units += static_cast<std::size_t>(c.units);
        i += c.bytes;
    }
    return starts_[p.line] + i;
}

Position Document::position(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::size_t n = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const std::string_view text = line(n);
    const std::size_t within = std::min(offset - starts_[n], text.size());
    return {n, utf16_length(text.substr(0, within))};
}

void Document::replace(Position from, Position to, std::string_view text)
{
    std::size_t a = offset(from);
    std::size_t b = offset(to);
    if (b < a)
        std::swap(a, b);
    text_.replace(a, b - a, text);
    reindex(a, b, text.size());
}

// The bytes from a to b became n others. A line's start is set by the byte
// before it, and a carriage return's by the byte after it too: the starts
// up to the byte before a stand, those past b move with their bytes, and
// those between are found again.
void Document::reindex(std::size_t a, std::size_t b, std::size_t n)
{
    const std::size_t before = a == 0 ? 0 : a - 1;
    std::vector<std::size_t> tail(std::upper_bound(starts_.begin(), starts_.end(), b), starts_.end());
    starts_.resize(
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), before) - starts_.begin()));
    const std::size_t size = text_.size();
    for (std::size_t p = before; p < a + n; ++p)
        if (text_[p] == '\n' || (text_[p] == '\r' && (p + 1 == size || text_[p + 1] != '\n')))
            starts_.push_back(p + 1);
    for (const std::size_t s : tail)
        starts_.push_back(s + n - (b - a));
}
