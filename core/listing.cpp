#include <cstdio>
#include <cstring>

#include "core/asm.h"

namespace {

constexpr char hex_lower[] = "0123456789abcdef";

// Listing lines collect here and reach stdout a block at a time. A line
// never takes more than LINE_MAX bytes: the address, six byte slots and the
// cycle field (at most 64), the text, and the bytes beyond the sixth.
constexpr int CYCLE_ROOM = 64;
constexpr std::size_t LINE_MAX = 4 + 6 * 3 + 2 + CYCLE_ROOM + LINE_SIZE + (P_MAX - 6) * 3 + (P_MAX / 6) * 5 + 1;
char out[1 << 16];
std::size_t used = 0;

char* put_byte(char* at, int byte)
{
    *at++ = ' ';
    *at++ = hex_lower[(byte >> 4) & 0xF];
    *at++ = hex_lower[byte & 0xF];
    return at;
}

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
    char* at = start;
    if (P_total != 0 || P_force) {
        for (int shift = 12; shift >= 0; shift -= 4)
            *at++ = hex_lower[(Old_pc >> shift) & 0xF];
    } else {
        at = static_cast<char*>(std::memset(at, ' ', 4)) + 4;
    }
    int i = 0;
    for (; i < P_total && i < 6; ++i)
        at = put_byte(at, lobyte(P_bytes[i]));
    const int blanks = (6 - i) * 3 + 2;
    std::memset(at, ' ', blanks);
    at += blanks;
    if (Cflag)
        at = put_cycles(at, Cycles, Ctotal);
    // A newline can only end the text: joined pieces overwrite theirs.
    std::size_t text = std::strlen(Line);
    if (text > 0 && Line[text - 1] == '\n')
        --text;
    at = static_cast<char*>(std::memcpy(at, Line, text)) + text;
    for (i = 6; i < P_total; ++i) {
        if (i % 6 == 0) {
            std::memcpy(at, "\n    ", 5);
            at += 5;
        }
        at = put_byte(at, lobyte(P_bytes[i]));
    }
    *at++ = '\n';
    used += static_cast<std::size_t>(at - start);
}
