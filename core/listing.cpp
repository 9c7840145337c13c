#include <cstdio>
#include <cstring>

#include "core/asm.h"

namespace {

constexpr char hex_lower[] = "0123456789abcdef";

char* put_byte(char* at, int byte)
{
    *at++ = ' ';
    *at++ = hex_lower[(byte >> 4) & 0xF];
    *at++ = hex_lower[byte & 0xF];
    return at;
}

}  // namespace

// The line is formatted into one buffer and written with a single call:
// address, six byte slots, the optional cycle field, the source text, then
// the bytes beyond the sixth on continuation lines of six.
void print_line()
{
    char out[1024];
    char* at = out;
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
    if (Cflag) {
        if (Cycles != 0)
            at += std::snprintf(at, 64, "[%2d -%8ld]  ", Cycles, static_cast<long>(Ctotal));
        else
            at = static_cast<char*>(std::memset(at, ' ', 16)) + 16;
    }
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
    std::fwrite(out, 1, static_cast<std::size_t>(at - out), stdout);
}
