// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/asm.h"
#include "core/lex.h"
#include "core/observe.h"
#include "core/optable.h"
#include "core/spellings.h"

ASM_BEGIN

namespace {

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
    if (head(Operand, OPT_LIST))
        Lflag = 1;
    else if (head(Operand, OPT_NOLIST))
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

void do_pseudo(int number)
{
    if (number != PS_EQU && Label[0] != '\0')
        install(Label, Pc);
    P_force = 1;
    switch (number) {
    case PS_RMB:
        eval();
        seen_reserve(static_cast<std::uint16_t>(Result));
        Pc = static_cast<std::uint16_t>(Pc + Result);
        f_record();
        break;
    case PS_ZMB:
        eval();
        emit_repeated(0, Result);
        break;
    case PS_FILL: do_fill(); break;
    case PS_FCB: do_fcb(); break;
    case PS_FDB: do_fdb(); break;
    case PS_FCC: do_fcc(); break;
    case PS_ORG:
        eval();
        seen_origin();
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
    case PS_OPT: do_opt(); break;
    case PS_NONE: P_force = 0; break;
    default: fatal("Pseudo error");
    }
}

ASM_END
