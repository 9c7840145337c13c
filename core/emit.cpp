// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "core/asm.h"

// The object file is the emitter's: S1 records of at most E_MAX data bytes,
// then one fixed trailer, an S9 record of count 3, address 0000 and checksum
// FC. No header record, no other type.
namespace {

// Records are written in upper case; the listing's hex digits are lower case
// (listing.cpp).
constexpr char hexstr[] = "0123456789ABCDEF";
constexpr char TRAILER[] = "S9030000FC\n";

// Two hex digits of the byte's low 8 bits into a record buffer.
char* hexout(char* at, int byte)
{
    *at++ = hexstr[(byte >> 4) & 0xF];
    *at++ = hexstr[byte & 0xF];
    return at;
}

}  // namespace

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

void f_record()
{
    if (Pass == 1)
        return;
    if (E_total == 0) {
        E_pc = Pc;
        return;
    }
    // The record is formatted whole, then written with one call.
    char record[2 + 2 * (3 + E_MAX + 1) + 1];
    const int count = E_total + 3;
    int sum = count + lobyte(E_pc) + hibyte(E_pc);
    char* at = record;
    *at++ = 'S';
    *at++ = '1';
    at = hexout(at, count);
    at = hexout(at, hibyte(E_pc));
    at = hexout(at, lobyte(E_pc));
    for (int i = 0; i < E_total; ++i) {
        sum += lobyte(E_bytes[i]);
        at = hexout(at, E_bytes[i]);
    }
    at = hexout(at, ~sum);
    *at++ = '\n';
    std::fwrite(record, 1, static_cast<std::size_t>(at - record), Objfil);
    E_pc = Pc;
    E_total = 0;
}

void f_trailer() { std::fputs(TRAILER, Objfil); }
