// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/lines.h"

#include <cstring>

namespace {

constexpr int LINE_ROOM = 254;  // bytes 0..253 of the assembler's line buffer

}  // namespace

bool LogicalLines::read_piece(char* dst, int room, std::size_t& text)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    text = none;
    std::size_t n = 0;
    const std::size_t limit = room > 1 ? static_cast<std::size_t>(room - 1) : 0;
    while (n < limit && pos_ < bytes_.size()) {
        const char* src = bytes_.data() + pos_;
        const std::size_t avail = bytes_.size() - pos_;
        const std::size_t take = avail < limit - n ? avail : limit - n;
        const auto* nl = static_cast<const char*>(std::memchr(src, '\n', take));
        const std::size_t len = nl != nullptr ? static_cast<std::size_t>(nl - src) + 1 : take;
        std::memcpy(dst + n, src, len);
        if (nul_ < pos_ + len) {
            if (text == none)
                text = n + (nul_ - pos_);
            nul_ = bytes_.find('\0', pos_ + len);
        }
        n += len;
        pos_ += len;
        if (nl != nullptr) {
            if (n >= 2 && dst[n - 2] == '\r') {
                --n;
                dst[n - 1] = '\n';
            }
            break;
        }
    }
    // The room ran out on a carriage return: its line feed takes its place.
    if (n == limit && n > 0 && dst[n - 1] == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') {
        ++pos_;
        dst[n - 1] = '\n';
    }
    dst[n] = '\0';
    if (text == none)
        text = n;
    return n > 0 || limit == 0;
}

const char* LogicalLines::next() { return next_line(); }

const char* LogicalLines::next_text(std::size_t& length)
{
    const char* text = next_line();
    if (text == nullptr)
        return nullptr;
    length = length_;
    if (length > 0 && line_[length - 1] == '\n')
        line_[--length] = '\0';
    return text;
}

const char* LogicalLines::next_line()
{
    char* at = line_;
    int room = LINE_ROOM;
    for (;;) {
        std::size_t text;
        if (!read_piece(at, room, text)) {
            dropped_ = at != line_;
            return nullptr;
        }
        ++number_;
        const int n = static_cast<int>(text);
        if (n <= 2 || at[n - 2] != '\\') {
            length_ = static_cast<std::size_t>(at - line_) + text;
            return line_;
        }
        // The next piece overwrites the backslash: it and the newline vanish.
        backslash_column_ = n - 1;
        at += n - 2;
        room -= n;
    }
}
