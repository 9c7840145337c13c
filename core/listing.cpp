#include <cstdio>

#include "core/asm.h"

void print_line()
{
    if (P_total != 0 || P_force)
        std::printf("%04x", static_cast<unsigned>(Old_pc));
    else
        std::fputs("    ", stdout);
    int i = 0;
    for (; i < P_total && i < 6; ++i)
        std::printf(" %02x", lobyte(P_bytes[i]));
    for (; i < 6; ++i)
        std::fputs("   ", stdout);
    std::fputs("  ", stdout);
    if (Cflag) {
        if (Cycles != 0)
            std::printf("[%2d -%8ld]  ", Cycles, static_cast<long>(Ctotal));
        else
            std::fputs("                ", stdout);
    }
    for (const char* p = Line; *p != '\0' && *p != '\n'; ++p)
        std::putc(*p, stdout);
    for (i = 6; i < P_total; ++i) {
        if (i % 6 == 0)
            std::fputs("\n    ", stdout);
        std::printf(" %02x", lobyte(P_bytes[i]));
    }
    std::putc('\n', stdout);
}
