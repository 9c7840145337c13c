#include <cstdio>

#include "core/asm.h"

void emit(int byte)
{
    if (Pass == 1) {
        ++Pc;
        return;
    }
    if (P_total < P_MAX)
        P_bytes[P_total++] = byte;
    E_bytes[E_total++] = byte;
    ++Pc;
    // A record never runs past FFFF: the wrap to 0000 ends it.
    if (E_total == E_MAX || Pc == 0)
        f_record();
}

void eword(int word)
{
    emit(hibyte(word));
    emit(lobyte(word));
}

void hexout(int byte)
{
    std::putc(hexstr[(byte >> 4) & 0xF], Objfil);
    std::putc(hexstr[byte & 0xF], Objfil);
}

void f_record()
{
    if (Pass == 1)
        return;
    if (E_total == 0) {
        E_pc = Pc;
        return;
    }
    const int count = E_total + 3;
    int sum = count + lobyte(E_pc) + hibyte(E_pc);
    std::putc('S', Objfil);
    std::putc('1', Objfil);
    hexout(count);
    hexout(hibyte(E_pc));
    hexout(lobyte(E_pc));
    for (int i = 0; i < E_total; ++i) {
        sum += lobyte(E_bytes[i]);
        hexout(E_bytes[i]);
    }
    hexout(~sum);
    std::putc('\n', Objfil);
    E_pc = Pc;
    E_total = 0;
}
