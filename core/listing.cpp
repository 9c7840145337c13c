// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstring>

#include "core/asm.h"
#include "core/lex.h"
#include "core/spellings.h"

ASM_BEGIN

namespace {

// The columns of a listing line: the address, four hex digits or blanks; six
// byte slots, each a blank and two hex digits or three blanks; two blanks;
// while cycles are counted, the cycle field; then the source text. Bytes
// beyond the sixth follow on lines of their own, under the slots.
constexpr int ADDRESS = 4;
constexpr int SLOTS = 6;
constexpr int SLOT = 3;
constexpr int GAP = 2;
constexpr int HEAD = ADDRESS + SLOTS * SLOT + GAP;
// "[cc -tttttttt]  ", or as many blanks; a total past eight digits widens it
// up to CYCLE_ROOM.
constexpr int CYCLE_FIELD = 16;
constexpr int CYCLE_ROOM = 64;
// A newline, then blanks under the address.
constexpr char MORE[] = "\n    ";
static_assert(sizeof MORE - 1 == 1 + ADDRESS);

// A line never takes more than LIST_LINE_MAX bytes: the head, the cycle
// field, the text, and the bytes beyond the sixth with their line starts.
static_assert(LIST_LINE_MAX ==
              HEAD + CYCLE_ROOM + LINE_SIZE + (P_MAX - SLOTS) * SLOT + (P_MAX / SLOTS) * (sizeof MORE - 1) + 1);

// Each byte's two hex digits, copied as one pair.
constexpr auto hex_pairs = [] {
    struct {
        char of[256][2];
    } t{};
    for (int b = 0; b < 256; ++b) {
        t.of[b][0] = HEX_LOWER[b >> 4];
        t.of[b][1] = HEX_LOWER[b & 0xF];
    }
    return t;
}();

void put_hex(char* at, int byte) { std::memcpy(at, hex_pairs.of[lobyte(byte)], 2); }

// The line's cycles in two columns, the running total in eight, both
// right-aligned.
char* put_cycles(char* at, int cycles, std::int32_t total)
{
    if (cycles == 0)
        return static_cast<char*>(std::memset(at, ' ', CYCLE_FIELD)) + CYCLE_FIELD;
    return at + std::snprintf(at, CYCLE_ROOM, "[%2d -%8ld]  ", cycles, static_cast<long>(total));
}

}  // namespace

// Address, six byte slots, the optional cycle field, the source text, then
// the bytes beyond the sixth on continuation lines of six.
char* format_line(char* const start)
{
    std::memset(start, ' ', HEAD);
    if (P_total != 0 || P_force) {
        put_hex(start, hibyte(Old_pc));
        put_hex(start + 2, lobyte(Old_pc));
    }
    for (int i = 0; i < P_total && i < SLOTS; ++i)
        put_hex(start + ADDRESS + SLOT * i + 1, P_bytes[i]);
    char* at = start + HEAD;
    if (Cflag)
        at = put_cycles(at, Cycles, Ctotal);
    const std::size_t text = text_length(Line);
    at = static_cast<char*>(std::memcpy(at, Line, text)) + text;
    for (int i = SLOTS; i < P_total; ++i) {
        if (i % SLOTS == 0) {
            std::memcpy(at, MORE, sizeof MORE - 1);
            at += sizeof MORE - 1;
        }
        *at = ' ';
        put_hex(at + 1, P_bytes[i]);
        at += SLOT;
    }
    *at++ = '\n';
    return at;
}

ASM_END
