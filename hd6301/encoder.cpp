// SPDX-License-Identifier: GPL-3.0-or-later
// The HD6301 encoder: one index register, no prebytes, and the mask and
// bit-number instructions.
#include "core/asm.h"
#include "core/lex.h"

ASM_BEGIN

namespace {

// Addressing modes, decided from the operand text:
//   '#' first                AM_IMMEDIATE
//   comma in the first word  AM_INDEXED_X
//   anything else            AM_DIRECT_EXTENDED, sized by the value
enum {
    AM_IMMEDIATE,
    AM_INDEXED_X,
    AM_DIRECT_EXTENDED,
};

constexpr int JSR = 0x8D;
constexpr int AND_MASK = 0x61;

int find_mode()
{
    if (*Optr == '#')
        return AM_IMMEDIATE;
    return word_comma(Optr) != nullptr ? AM_INDEXED_X : AM_DIRECT_EXTENDED;
}

void warn_if_not_byte()
{
    if (Result < 0 || Result > 255)
        warn("Value Truncated");
}

void do_indexed(int opcode)
{
    emit(opcode);
    eval();
    take_char();
    if (mapdn(static_cast<unsigned char>(*Optr)) != 'x')
        warn("Indexed Addressing Assumed");
    warn_if_not_byte();
    emit(lobyte(Result));
}

void do_gen(int opcode, int mode)
{
    switch (mode) {
    case AM_IMMEDIATE:
        ++Optr;
        emit(opcode);
        eval();
        emit(lobyte(Result));
        break;
    case AM_INDEXED_X:
        // The data sheet gives jsr indexed 5 cycles, one less than the rule.
        Cycles += opcode == JSR ? 1 : 2;
        do_indexed(opcode + 0x20);
        break;
    case AM_DIRECT_EXTENDED:
        eval();
        if (wants_extended()) {
            emit(opcode + 0x30);
            eword(Result);
            Cycles += 2;
        } else {
            emit(opcode + 0x10);
            emit(lobyte(Result));
            Cycles += 1;
        }
        break;
    default: error("Unknown Addressing Mode");
    }
}

void do_relative(int opcode)
{
    eval();
    const auto disp = static_cast<std::int16_t>(Result - (Pc + 2));
    emit(opcode);
    if ((disp > 127 || disp < -128) && Pass == 2) {
        error("Branch out of Range");
        emit(0xFE);
    } else {
        emit(lobyte(disp));
    }
}

// aim/oim/eim/tim take "#mask,addr" or "#mask,offset,x"; the bit-number forms
// take "n,addr" or "n,offset,x" and become the mask instruction of their row.
void do_bit(int opcode, int mode, int op_class)
{
    int mask = 0;
    if (op_class == CL_MASK_MEMORY) {
        if (mode != AM_IMMEDIATE) {
            error("#mask expected");
            return;
        }
        ++Optr;
        eval();
        mask = Result;
    } else {
        eval();
        if (Result < 0 || Result > 7) {
            error("Bit Number must be 0-7");
            return;
        }
        mask = 1 << Result;
        if (opcode == AND_MASK)
            mask = ~mask;
    }
    if (take_char() != ',')
        error("Comma expected");
    eval();
    if (take_char() == ',') {
        Cycles += 1;
        if (mapdn(static_cast<unsigned char>(*Optr)) != 'x')
            warn("Indexed addressing assumed");
    } else {
        opcode += 0x10;
    }
    emit(opcode);
    emit(lobyte(mask));
    warn_if_not_byte();
    emit(lobyte(Result));
}

}  // namespace

void localinit() {}

void do_op(int opcode, int op_class)
{
    const int mode = find_mode();
    switch (op_class) {
    case CL_INHERENT: emit(opcode); break;
    case CL_GENERAL: do_gen(opcode, mode); break;
    case CL_RELATIVE: do_relative(opcode); break;
    case CL_NO_IMMEDIATE:
        if (mode == AM_IMMEDIATE)
            error("Immediate Addressing Illegal");
        else
            do_gen(opcode, mode);
        break;
    case CL_LONG_IMMEDIATE:
        if (mode == AM_IMMEDIATE) {
            emit(opcode);
            ++Optr;
            eval();
            eword(Result);
        } else {
            do_gen(opcode, mode);
        }
        break;
    case CL_MEMORY_ONLY:
        if (mode == AM_INDEXED_X) {
            do_indexed(opcode);
        } else {
            // Always extended: the direct page has no such instruction.
            eval();
            emit(opcode + 0x10);
            eword(Result);
        }
        break;
    case CL_MASK_MEMORY:
    case CL_BIT_SET_CLEAR: do_bit(opcode, mode, op_class); break;
    default: fatal("Error in Mnemonic table");
    }
}

ASM_END
