// SPDX-License-Identifier: GPL-3.0-or-later
// What both back ends encode alike, from the forms of their CPU's
// description.
#include "core/asm.h"

ASM_BEGIN

// '>' or a forward reference forces 16 bits, '<' forces 8, otherwise 8 bits
// hold the values 0 to 255.
void do_address(int opcode, const ClassForms& forms)
{
    eval();
    if (Force_word || (!Force_byte && (Result < 0 || Result > 255))) {
        emit_opcode(opcode, forms.at[MD_EXTENDED]);
        eword(Result);
    } else {
        emit_opcode(opcode, forms.at[MD_DIRECT]);
        emit(lobyte(Result));
    }
}

// '#' and a value: in the class's 8-bit immediate form where it has one,
// else in its 16-bit one.
void do_immediate(int opcode, const ClassForms& forms)
{
    const Encoding f = forms.at[forms.has(MD_IMM8) ? MD_IMM8 : MD_IMM16];
    ++Optr;
    emit_opcode(opcode, f);
    eval();
    if (f.mode == MD_IMM8)
        emit(lobyte(Result));
    else
        eword(Result);
}

ASM_END
