// SPDX-License-Identifier: GPL-3.0-or-later
// The HD6301 encoder: operand syntax to one of the forms the CPU's
// description gives the class (hd6301/cpu.h), then the bytes; one forms
// register, and the mask and bit-number instructions.
#include "core/asm.h"
#include "core/lex.h"
#include "core/spellings.h"
#include "hd6301/cpu.h"

ASM_BEGIN

namespace {

// Addressing modes, decided from the operand text:
//   '#' first                AM_IMMEDIATE
//   comma in the first word  AM_INDEXED_X
//   anything else            AM_ADDRESS
enum { AM_IMMEDIATE, AM_INDEXED_X, AM_ADDRESS };

// bclr's row is aim's: its mask has the bit clear.
constexpr int AND_MASK = 0x61;

constexpr FormIndex class_forms = index_forms(hd6301_forms);

// Every class has the forms its shape reads.
static_assert([] {
    for (int c = 0; c < CLASS_CODES; ++c) {
        const ClassForms& forms = class_forms.of[c];
        const bool memory = forms.has(MD_EXTENDED) && forms.has(MD_INDEXED_X);
        if ((class_forms.shape[c] == Shape::general && !(memory && forms.has(MD_DIRECT))) ||
            (class_forms.shape[c] == Shape::memory_only && !memory) ||
            (class_forms.shape[c] == Shape::bit && !(forms.has(MD_MASK_DIRECT) && forms.has(MD_MASK_X))))
            return false;
    }
    return true;
}());

// The encoder looks for a changed step in the indexed forms alone.
static_assert([] {
    for (const StepException& e : hd6301_exceptions)
        if (e.mode != MD_INDEXED_X)
            return false;
    return true;
}());

int find_mode()
{
    if (*Optr == '#')
        return AM_IMMEDIATE;
    return word_comma(Optr) != nullptr ? AM_INDEXED_X : AM_ADDRESS;
}

void warn_if_not_byte()
{
    if (Result < 0 || Result > 255)
        warn("Value Truncated");
}

// An indexed form: its opcode, then the offset.
void do_indexed(int opcode, Encoding f)
{
    for (const StepException& e : hd6301_exceptions)
        if (e.opcode == opcode && e.mode == f.mode)
            f.step = e.step;
    emit_opcode(opcode, f);
    eval();
    take_char();
    if (mapdn(static_cast<unsigned char>(*Optr)) != 'x')
        warn(MSG_INDEXED_ASSUMED);
    warn_if_not_byte();
    emit(lobyte(Result));
}

void do_gen(int opcode, const ClassForms& forms, int mode)
{
    if (mode == AM_IMMEDIATE) {
        do_immediate(opcode, forms);
    } else if (mode == AM_INDEXED_X) {
        do_indexed(opcode, forms.at[MD_INDEXED_X]);
    } else {
        do_address(opcode, forms);
    }
}

void do_relative(int opcode)
{
    eval();
    const auto disp = static_cast<std::int16_t>(Result - (Pc + 2));
    emit(opcode);
    if ((disp > 127 || disp < -128) && Pass == 2) {
        error(MSG_OUT_OF_RANGE);
        emit(0xFE);
    } else {
        emit(lobyte(disp));
    }
}

void do_memory_only(int opcode, const ClassForms& forms, int mode)
{
    if (mode == AM_INDEXED_X) {
        do_indexed(opcode, forms.at[MD_INDEXED_X]);
        return;
    }
    // Always extended: the direct page has no such instruction.
    eval();
    emit_opcode(opcode, forms.at[MD_EXTENDED]);
    eword(Result);
}

// aim/oim/eim/tim take "#mask,addr" or "#mask,offset,x"; the bit-number forms
// take "n,addr" or "n,offset,x" and become the mask instruction of their row.
void do_bit(int opcode, int op_class, const ClassForms& forms, int mode)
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
    const bool indexed = take_char() == ',';
    if (indexed && mapdn(static_cast<unsigned char>(*Optr)) != 'x')
        warn("Indexed addressing assumed");
    emit_opcode(opcode, forms.at[indexed ? MD_MASK_X : MD_MASK_DIRECT]);
    emit(lobyte(mask));
    warn_if_not_byte();
    emit(lobyte(Result));
}

// What encode_class reads of this back end.
struct Hd6301 {
    static constexpr const FormIndex& index = class_forms;
    static constexpr int IMMEDIATE = AM_IMMEDIATE;
    static int mode_of() { return find_mode(); }
    static void relative(int opcode) { do_relative(opcode); }
    static void general(int opcode, const ClassForms& forms, int mode) { do_gen(opcode, forms, mode); }
    static void memory_only(int opcode, const ClassForms& forms, int mode) { do_memory_only(opcode, forms, mode); }
    static void bit(int opcode, [[maybe_unused]] int op_class, const ClassForms& forms, int mode)
    {
        do_bit(opcode, op_class, forms, mode);
    }
};

}  // namespace

void localinit() {}

// The classes of the CPU's table.
void do_op(int opcode, int op_class)
{
    switch (op_class) {
    case CL_INHERENT: encode_class<Hd6301, CL_INHERENT>(opcode); break;
    case CL_RELATIVE: encode_class<Hd6301, CL_RELATIVE>(opcode); break;
    case CL_GENERAL: encode_class<Hd6301, CL_GENERAL>(opcode); break;
    case CL_NO_IMMEDIATE: encode_class<Hd6301, CL_NO_IMMEDIATE>(opcode); break;
    case CL_LONG_IMMEDIATE: encode_class<Hd6301, CL_LONG_IMMEDIATE>(opcode); break;
    case CL_MEMORY_ONLY: encode_class<Hd6301, CL_MEMORY_ONLY>(opcode); break;
    case CL_BIT_SET_CLEAR: encode_class<Hd6301, CL_BIT_SET_CLEAR>(opcode); break;
    case CL_MASK_MEMORY: encode_class<Hd6301, CL_MASK_MEMORY>(opcode); break;
    default: fatal("Error in Mnemonic table");
    }
}

ASM_END
