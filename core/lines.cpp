// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lines.h"

#include <cstring>

#include "core/state.h"

ASM_BEGIN

namespace {

std::size_t nul_from(const LineReader& r, std::size_t from)
{
    if (from == r.len)
        return r.len;
    const void* nul = std::memchr(r.block + from, '\0', r.len - from);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - r.block) : r.len;
}

bool no_more(LineReader&) { return false; }

// True, and steps past it, when the next source byte is a line feed.
bool take_line_feed(LineReader& r)
{
    if (r.pos == r.len && !r.refill(r))
        return false;
    if (r.block[r.pos] != '\n')
        return false;
    ++r.pos;
    return true;
}

// Reads at most room - 1 characters into dst, up to and including a newline,
// and terminates them; text is set to the length of the piece as a string,
// which a NUL byte read cuts short. A carriage return right before a line
// feed is not part of the text, so CR LF sources read exactly like LF
// sources; the pair takes one character of the room. Fails only at end of
// file with nothing read; a room of 1 reads nothing and succeeds.
bool read_piece(LineReader& r, char* dst, int room, std::size_t& text)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    text = none;
    std::size_t n = 0;
    const std::size_t limit = room > 1 ? static_cast<std::size_t>(room - 1) : 0;
    while (n < limit) {
        if (r.pos == r.len && !r.refill(r))
            break;
        // Held apart from r: the stores into dst may alias it.
        const std::size_t pos = r.pos;
        const std::size_t nul = r.nul;
        const char* src = r.block + pos;
        const std::size_t avail = r.len - pos;
        const std::size_t take = avail < limit - n ? avail : limit - n;
        const auto* nl = static_cast<const char*>(std::memchr(src, '\n', take));
        const std::size_t len = nl != nullptr ? static_cast<std::size_t>(nl - src) + 1 : take;
        std::memcpy(dst + n, src, len);
        r.pos = pos + len;
        if (nul < pos + len) {
            if (text == none)
                text = n + (nul - pos);
            r.nul = nul_from(r, pos + len);
        }
        n += len;
        if (nl != nullptr) {
            if (n >= 2 && dst[n - 2] == '\r') {
                --n;
                dst[n - 1] = '\n';
            }
            break;
        }
    }
    // The room ran out on a carriage return: its line feed takes its place.
    if (n == limit && n > 0 && dst[n - 1] == '\r' && take_line_feed(r))
        dst[n - 1] = '\n';
    dst[n] = '\0';
    if (text == none)
        text = n;
    return n > 0 || limit == 0;
}

}  // namespace

void set_block(LineReader& reader, const char* block, std::size_t len)
{
    reader.before += reader.len;
    reader.block = block;
    reader.pos = 0;
    reader.len = len;
    reader.nul = nul_from(reader, 0);
}

LineReader memory_reader(std::string_view bytes)
{
    LineReader reader;
    reader.refill = no_more;
    set_block(reader, bytes.data(), bytes.size());
    return reader;
}

namespace {

template <bool Pieces>
bool cut(LineReader& reader, char* line, std::int64_t& number)
{
    char* at = line;
    int room = LINE_ROOM;
    [[maybe_unused]] const char first = line[0];
    if constexpr (Pieces)
        reader.pieces = 0;
    for (;;) {
        std::size_t text;
        if (!read_piece(reader, at, room, text)) {
            reader.dropped = at != line;
            // read_piece ended an empty text at line[0]; a dropped line's
            // pieces took the line, which an empty text there tells.
            if constexpr (Pieces)
                line[0] = reader.dropped ? '\0' : first;
            return false;
        }
        ++number;
        if constexpr (Pieces)
            reader.piece_at[reader.pieces++] = static_cast<std::uint8_t>(at - line);
        const int n = static_cast<int>(text);
        if (n <= 2 || at[n - 2] != '\\') {
            reader.length = static_cast<std::size_t>(at - line) + text;
            return true;
        }
        // The next piece overwrites the backslash: it and the newline vanish.
        reader.backslash_column = n - 1;
        at += n - 2;
        room -= n;
        if (room < 3 && reader.too_long != nullptr)
            reader.too_long();
    }
}

}  // namespace

bool cut_line(LineReader& reader, char* line, std::int64_t& number) { return cut<false>(reader, line, number); }

bool cut_line_pieces(LineReader& reader, char* line, std::int64_t& number) { return cut<true>(reader, line, number); }

ASM_END
