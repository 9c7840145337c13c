// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstring>

#include "core/asm.h"

namespace {

constexpr char hex_lower[] = "0123456789abcdef";

// Listing lines collect here and reach stdout a block at a time. A line
// never takes more than LINE_MAX bytes: the address, six byte slots and the
// cycle field (at most 64), the text, and the bytes beyond the sixth.
constexpr int HEAD = 4 + 6 * 3 + 2;  // address and six byte slots
constexpr int CYCLE_ROOM = 64;
constexpr std::size_t LINE_MAX = HEAD + CYCLE_ROOM + LINE_SIZE + (P_MAX - 6) * 3 + (P_MAX / 6) * 5 + 1;
char out[1 << 16];
std::size_t used = 0;

// Each byte's two lower-case hex digits, copied as one pair.
constexpr auto hex_pairs = [] {
    struct { char of[256][2]; } t{};
    for (int b = 0; b < 256; ++b) {
        t.of[b][0] = hex_lower[b >> 4];
        t.of[b][1] = hex_lower[b & 0xF];
    }
    return t;
}();

void put_hex(char* at, int byte) { std::memcpy(at, hex_pairs.of[lobyte(byte)], 2); }

// "[cc -tttttttt]  ": the line's cycles in two columns, the running total in
// eight, both right-aligned.
char* put_cycles(char* at, int cycles, std::int32_t total)
{
    if (cycles == 0)
        return static_cast<char*>(std::memset(at, ' ', 16)) + 16;
    return at + std::snprintf(at, CYCLE_ROOM, "[%2d -%8ld]  ", cycles, static_cast<long>(total));
}

}  // namespace

void list_flush()
{
    std::fwrite(out, 1, used, stdout);
    used = 0;
}

// Address, six byte slots, the optional cycle field, the source text, then
// the bytes beyond the sixth on continuation lines of six.
void print_line()
{
    if (sizeof out - used < LINE_MAX)
        list_flush();
    char* const start = out + used;
    std::memcpy(start, "                        ", HEAD);
    if (P_total != 0 || P_force) {
        put_hex(start, hibyte(Old_pc));
        put_hex(start + 2, lobyte(Old_pc));
    }
    for (int i = 0; i < P_total && i < 6; ++i)
        put_hex(start + 5 + 3 * i, P_bytes[i]);
    char* at = start + HEAD;
    if (Cflag)
        at = put_cycles(at, Cycles, Ctotal);
    // A newline can only end the text: joined pieces overwrite theirs.
    std::size_t text = std::strlen(Line);
    if (text > 0 && Line[text - 1] == '\n')
        --text;
    at = static_cast<char*>(std::memcpy(at, Line, text)) + text;
    for (int i = 6; i < P_total; ++i) {
        if (i % 6 == 0) {
            std::memcpy(at, "\n    ", 5);
            at += 5;
        }
        *at = ' ';
        put_hex(at + 1, P_bytes[i]);
        at += 3;
    }
    *at++ = '\n';
    used += static_cast<std::size_t>(at - start);
}
