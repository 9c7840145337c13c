// SPDX-License-Identifier: GPL-3.0-or-later
// The 68HC11 encoder: operand syntax to addressing mode, mode to bytes and
// cycles.
#include "core/asm.h"
#include "core/lex.h"

namespace {

// Addressing modes, decided from the operand text:
//   '#' first                    AM_IMMEDIATE (AM_LONG_IMMEDIATE for 16-bit classes)
//   comma in the first word,
//     followed by y or Y         AM_INDEXED_Y
//     followed by anything else  AM_INDEXED_X
//   anything else                AM_DIRECT_EXTENDED, sized by the value
enum {
    AM_IMMEDIATE = 0,
    AM_INDEXED_X = 1,
    AM_INDEXED_Y = 2,
    AM_LONG_IMMEDIATE = 3,
    AM_DIRECT_EXTENDED = 4,
};

constexpr int PAGE2 = 0x18;
constexpr int PAGE3 = 0x1A;
constexpr int PAGE4 = 0xCD;

// Set for the classes whose cycle column already counts a page prebyte, so
// their Y-indexed form costs one cycle less than the others'.
int yflag = 0;


int find_mode()
{
    if (*Optr == '#')
        return AM_IMMEDIATE;
    if (const char* comma = word_comma(Optr))
        return mapdn(static_cast<unsigned char>(comma[1])) == 'y' ? AM_INDEXED_Y : AM_INDEXED_X;
    return AM_DIRECT_EXTENDED;
}

void epage(int prebyte)
{
    if (prebyte != 0)
        emit(prebyte);
}

void do_indexed(int opcode)
{
    emit(opcode);
    eval();
    if (take_char() != ',')
        error("Syntax");
    const int reg = mapdn(take_char());
    if (reg != 'x' && reg != 'y')
        warn("Indexed Addressing Assumed");
    if (Result < 0 || Result > 255)
        warn("Value Truncated");
    emit(lobyte(Result));
}

void do_gen(int opcode, int mode, int page, int x_page, int y_page)
{
    switch (mode) {
    case AM_IMMEDIATE:
        ++Optr;
        epage(page);
        emit(opcode);
        eval();
        emit(lobyte(Result));
        break;
    case AM_LONG_IMMEDIATE:
        ++Optr;
        epage(page);
        emit(opcode);
        eval();
        eword(Result);
        break;
    case AM_INDEXED_X:
        Cycles += 2;
        epage(x_page);
        do_indexed(opcode + 0x20);
        break;
    case AM_INDEXED_Y:
        Cycles += yflag ? 2 : 3;
        epage(y_page);
        do_indexed(opcode + 0x20);
        break;
    case AM_DIRECT_EXTENDED:
        eval();
        epage(page);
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
    default:
        error("Unknown Addressing Mode");
    }
}

// The displacement Result - (from + 1) of a branch whose offset byte lies
// at from; out of range in pass 2 it becomes the fallback displacement.
int displacement(int from, int fallback)
{
    const auto disp = static_cast<std::int16_t>(Result - (from + 1));
    if ((disp > 127 || disp < -128) && Pass == 2) {
        error("Branch out of Range");
        return fallback;
    }
    return disp;
}

void do_relative(int opcode)
{
    eval();
    emit(opcode);
    emit(lobyte(displacement(Pc, 0xFE)));
}

void do_memory_only(int opcode, int mode)
{
    if (mode == AM_INDEXED_Y) {
        Cycles += 1;
        emit(PAGE2);
        mode = AM_INDEXED_X;
    }
    if (mode == AM_INDEXED_X) {
        do_indexed(opcode);
        return;
    }
    // Always extended: the direct page has no such instruction.
    eval();
    emit(opcode + 0x10);
    eword(Result);
}

int bitop(int opcode, int mode, int op_class)
{
    if (mode == AM_INDEXED_X || mode == AM_INDEXED_Y)
        return opcode;
    if (op_class == CL_BIT_SET_CLEAR)
        return opcode - 0x08;
    if (op_class == CL_BIT_BRANCH)
        return opcode - 0x0C;
    fatal("bitop");
}

void do_bit(int opcode, int mode, int op_class)
{
    opcode = bitop(opcode, mode, op_class);
    if (mode == AM_INDEXED_Y) {
        Cycles += 2;
        emit(PAGE2);
    } else if (mode == AM_INDEXED_X) {
        Cycles += 1;
    }
    emit(opcode);
    eval();
    emit(lobyte(Result));
    if (mode == AM_INDEXED_X || mode == AM_INDEXED_Y) {
        take_char();
        take_char();
    }
    Optr = skip_white(Optr);
    eval();
    emit(lobyte(Result));
    if (op_class == CL_BIT_SET_CLEAR)
        return;
    Optr = skip_white(Optr);
    eval();
    // Out of range, the branch goes to the instruction's own first byte.
    emit(lobyte(displacement(Pc, static_cast<std::int16_t>(Old_pc - (Pc + 1)))));
}

}  // namespace

void localinit() {}

void do_op(int opcode, int op_class)
{
    int mode = find_mode();
    yflag = 0;
    const bool immediate = mode == AM_IMMEDIATE;
    if (immediate && (op_class == CL_NO_IMMEDIATE || op_class == CL_X_NO_IMMEDIATE ||
                      op_class == CL_Y_NO_IMMEDIATE)) {
        error("Immediate Addressing Illegal");
        return;
    }
    if (immediate && (op_class == CL_LONG_IMMEDIATE || op_class == CL_PAGE3_LONG_IMMEDIATE ||
                      op_class == CL_X_LONG_IMMEDIATE || op_class == CL_Y_LONG_IMMEDIATE))
        mode = AM_LONG_IMMEDIATE;
    // These classes already count their page prebyte in the cycle column.
    if (mode == AM_INDEXED_Y && (op_class == CL_PAGE3_LONG_IMMEDIATE ||
                                 op_class == CL_Y_LONG_IMMEDIATE || op_class == CL_Y_NO_IMMEDIATE))
        yflag = 1;

    switch (op_class) {
    case CL_INHERENT:
        emit(opcode);
        break;
    case CL_PAGE2_INHERENT:
        emit(PAGE2);
        emit(opcode);
        break;
    case CL_RELATIVE:
        do_relative(opcode);
        break;
    case CL_GENERAL:
    case CL_NO_IMMEDIATE:
    case CL_LONG_IMMEDIATE:
        do_gen(opcode, mode, 0, 0, PAGE2);
        break;
    case CL_PAGE3_LONG_IMMEDIATE:
        do_gen(opcode, mode, PAGE3, PAGE3, PAGE4);
        break;
    case CL_X_LONG_IMMEDIATE:
    case CL_X_NO_IMMEDIATE:
        do_gen(opcode, mode, 0, 0, PAGE4);
        break;
    case CL_Y_LONG_IMMEDIATE:
    case CL_Y_NO_IMMEDIATE:
        do_gen(opcode, mode, PAGE2, PAGE3, PAGE2);
        break;
    case CL_MEMORY_ONLY:
        do_memory_only(opcode, mode);
        break;
    case CL_BIT_BRANCH:
    case CL_BIT_SET_CLEAR:
        do_bit(opcode, mode, op_class);
        break;
    default:
        fatal("Error in Mnemonic table");
    }
}
