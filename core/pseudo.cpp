// SPDX-License-Identifier: GPL-3.0-or-later
#include <iterator>

#include "core/asm.h"
#include "core/lex.h"
#include "core/optable.h"

namespace {

enum : std::uint16_t {
    PS_RMB = 0,
    PS_FCB = 1,
    PS_FDB = 2,
    PS_FCC = 3,
    PS_ORG = 4,
    PS_EQU = 5,
    PS_ZMB = 6,
    PS_FILL = 7,
    PS_OPT = 8,
    PS_NONE = 9,
};

// name     class      number   cycles
constexpr OpEntry pseudo_rows[] = {
    {"bsz",  CL_PSEUDO, PS_ZMB,  0},
    {"end",  CL_PSEUDO, PS_NONE, 0},
    {"equ",  CL_PSEUDO, PS_EQU,  0},
    {"fcb",  CL_PSEUDO, PS_FCB,  0},
    {"fcc",  CL_PSEUDO, PS_FCC,  0},
    {"fdb",  CL_PSEUDO, PS_FDB,  0},
    {"fill", CL_PSEUDO, PS_FILL, 0},
    {"nam",  CL_PSEUDO, PS_NONE, 0},
    {"name", CL_PSEUDO, PS_NONE, 0},
    {"opt",  CL_PSEUDO, PS_OPT,  0},
    {"org",  CL_PSEUDO, PS_ORG,  0},
    {"pag",  CL_PSEUDO, PS_NONE, 0},
    {"page", CL_PSEUDO, PS_NONE, 0},
    {"rmb",  CL_PSEUDO, PS_RMB,  0},
    {"spc",  CL_PSEUDO, PS_NONE, 0},
    {"ttl",  CL_PSEUDO, PS_NONE, 0},
    {"zmb",  CL_PSEUDO, PS_ZMB,  0},
};
static_assert(sorted_strictly(pseudo_rows), "mne_look bisects: rows of 1 to 7 bytes, ascending by byte value");
static_assert(std::size(pseudo_rows) == 17);
static_assert(rows_of_class(pseudo_rows, CL_PSEUDO) == std::size(pseudo_rows));


void emit_repeated(int value, int count)
{
    // The count is unsigned 16-bit: -1 means 65535 bytes.
    for (unsigned n = static_cast<std::uint16_t>(count); n != 0; --n)
        emit(lobyte(value));
}

void do_fcb()
{
    do {
        Optr = skip_white(Optr);
        eval();
        if (Result > 255) {
            if (!Force_byte)
                warn("Value truncated");
            Result = static_cast<std::int16_t>(lobyte(Result));
        }
        emit(lobyte(Result));
    } while (take_char() == ',');
}

void do_fdb()
{
    do {
        Optr = skip_white(Optr);
        eval();
        eword(Result);
    } while (take_char() == ',');
}

void do_fcc()
{
    if (Operand[0] == '\0')
        return;
    const char delimiter = *Optr++;
    while (*Optr != '\0' && *Optr != delimiter)
        emit(static_cast<unsigned char>(*Optr++));
    if (*Optr == delimiter)
        ++Optr;
    else
        error("Missing Delimiter");
}

void do_fill()
{
    eval();
    const int value = Result;
    if (take_char() != ',') {
        error("Bad fill");
        return;
    }
    Optr = skip_white(Optr);
    eval();
    emit_repeated(value, Result);
}

void do_opt()
{
    P_force = 0;
    if (head(Operand, "l"))
        Lflag = 1;
    else if (head(Operand, "nol"))
        Lflag = 0;
    else if (head(Operand, "c")) {
        Cflag = 1;
        Ctotal = 0;
    } else if (head(Operand, "noc"))
        Cflag = 0;
    else if (head(Operand, "contc"))
        Cflag = 1;
    else
        error("Unrecognized OPT");
}

}  // namespace

const std::span<const OpEntry> pseudo{pseudo_rows};

void do_pseudo(int number)
{
    if (number != PS_EQU && Label[0] != '\0')
        install(Label, Pc);
    P_force = 1;
    switch (number) {
    case PS_RMB:
        eval();
        Pc = static_cast<std::uint16_t>(Pc + Result);
        f_record();
        break;
    case PS_ZMB:
        eval();
        emit_repeated(0, Result);
        break;
    case PS_FILL:
        do_fill();
        break;
    case PS_FCB:
        do_fcb();
        break;
    case PS_FDB:
        do_fdb();
        break;
    case PS_FCC:
        do_fcc();
        break;
    case PS_ORG:
        eval();
        Pc = static_cast<std::uint16_t>(Result);
        Old_pc = Pc;
        f_record();
        break;
    case PS_EQU:
        if (Label[0] == '\0') {
            error("EQU requires label");
            break;
        }
        eval();
        install(Label, Result);
        Old_pc = static_cast<std::uint16_t>(Result);
        break;
    case PS_OPT:
        do_opt();
        break;
    case PS_NONE:
        P_force = 0;
        break;
    default:
        fatal("Pseudo error");
    }
}
