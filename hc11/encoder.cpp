// SPDX-License-Identifier: GPL-3.0-or-later
// The 68HC11 encoder: operand syntax to one of the forms the CPU's
// description gives the class (hc11/cpu.h), then the bytes.
#include <cstdint>

#include "core/asm.h"
#include "core/lex.h"
#include "core/spellings.h"
#include "hc11/cpu.h"

ASM_BEGIN

namespace {

// Addressing modes, decided from the operand text:
//   '#' first                    AM_IMMEDIATE
//   comma in the first word,
//     followed by y or Y         AM_INDEXED_Y
//     followed by anything else  AM_INDEXED_X
//   anything else                AM_ADDRESS
enum { AM_ADDRESS, AM_INDEXED_X, AM_INDEXED_Y, AM_IMMEDIATE };

constexpr FormIndex class_forms = index_forms(hc11_forms);

// The form of each shape for an address, X and Y operand, in that order.
constexpr std::uint8_t memory_modes[3] = {MD_EXTENDED, MD_INDEXED_X, MD_INDEXED_Y};
constexpr std::uint8_t bit_modes[3] = {MD_BIT_DIRECT, MD_BIT_X, MD_BIT_Y};
constexpr std::uint8_t branch_modes[3] = {MD_BRANCH_DIRECT, MD_BRANCH_X, MD_BRANCH_Y};

// Every class has the forms its shape reads.
static_assert([] {
    for (int c = 0; c < CLASS_CODES; ++c) {
        const ClassForms& forms = class_forms.of[c];
        const auto has_all = [&forms](const std::uint8_t(&modes)[3]) {
            return forms.has(modes[0]) && forms.has(modes[1]) && forms.has(modes[2]);
        };
        const bool bit = has_all(bit_modes) || has_all(branch_modes);
        if ((class_forms.shape[c] == Shape::general && !(has_all(memory_modes) && forms.has(MD_DIRECT))) ||
            (class_forms.shape[c] == Shape::memory_only && !has_all(memory_modes)) ||
            (class_forms.shape[c] == Shape::bit && !bit))
            return false;
    }
    return true;
}());

int find_mode()
{
    if (*Optr == '#')
        return AM_IMMEDIATE;
    if (const char* comma = word_comma(Optr))
        return mapdn(static_cast<unsigned char>(comma[1])) == 'y' ? AM_INDEXED_Y : AM_INDEXED_X;
    return AM_ADDRESS;
}

// The operand of an indexed form, after its opcode.
void indexed_operand()
{
    eval();
    if (take_char() != ',')
        error("Syntax");
    const int reg = mapdn(take_char());
    if (reg != 'x' && reg != 'y')
        warn(MSG_INDEXED_ASSUMED);
    if (Result < 0 || Result > 255)
        warn("Value Truncated");
    emit(lobyte(Result));
}

void do_gen(int opcode, const ClassForms& forms, int mode)
{
    if (mode == AM_IMMEDIATE) {
        do_immediate(opcode, forms);
    } else if (mode == AM_ADDRESS) {
        do_address(opcode, forms);
    } else {
        emit_opcode(opcode, forms.at[memory_modes[mode]]);
        indexed_operand();
    }
}

// The displacement Result - (from + 1) of a branch whose offset byte lies
// at from; out of range in pass 2 it becomes the fallback displacement.
int displacement(int from, int fallback)
{
    const auto disp = static_cast<std::int16_t>(Result - (from + 1));
    if ((disp > 127 || disp < -128) && Pass == 2) {
        error(MSG_OUT_OF_RANGE);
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

// The evaluator skips a '#', so an immediate operand reads as an address.
void do_memory_only(int opcode, const ClassForms& forms, int mode)
{
    if (mode == AM_INDEXED_X || mode == AM_INDEXED_Y) {
        emit_opcode(opcode, forms.at[memory_modes[mode]]);
        indexed_operand();
        return;
    }
    // Always extended: the direct page has no such instruction.
    eval();
    emit_opcode(opcode, forms.at[MD_EXTENDED]);
    eword(Result);
}

void do_bit(int opcode, const ClassForms& forms, int mode)
{
    const bool branch = forms.has(MD_BRANCH_DIRECT);
    const bool indexed = mode == AM_INDEXED_X || mode == AM_INDEXED_Y;
    emit_opcode(opcode, forms.at[(branch ? branch_modes : bit_modes)[indexed ? mode : AM_ADDRESS]]);
    eval();
    emit(lobyte(Result));
    if (indexed) {
        take_char();
        take_char();
    }
    Optr = skip_white(Optr);
    eval();
    emit(lobyte(Result));
    if (!branch)
        return;
    Optr = skip_white(Optr);
    eval();
    // Out of range, the branch goes to the instruction's own first byte.
    emit(lobyte(displacement(Pc, static_cast<std::int16_t>(Old_pc - (Pc + 1)))));
}

// What encode_class reads of this back end.
struct Hc11 {
    static constexpr const FormIndex& index = class_forms;
    static constexpr int IMMEDIATE = AM_IMMEDIATE;
    static int mode_of() { return find_mode(); }
    static void relative(int opcode) { do_relative(opcode); }
    static void general(int opcode, const ClassForms& forms, int mode) { do_gen(opcode, forms, mode); }
    static void memory_only(int opcode, const ClassForms& forms, int mode) { do_memory_only(opcode, forms, mode); }
    static void bit(int opcode, [[maybe_unused]] int op_class, const ClassForms& forms, int mode)
    {
        do_bit(opcode, forms, mode);
    }
};

}  // namespace

void localinit() {}

// The classes of the CPU's table.
void do_op(int opcode, int op_class)
{
    switch (op_class) {
    case CL_INHERENT: encode_class<Hc11, CL_INHERENT>(opcode); break;
    case CL_PAGE2_INHERENT: encode_class<Hc11, CL_PAGE2_INHERENT>(opcode); break;
    case CL_RELATIVE: encode_class<Hc11, CL_RELATIVE>(opcode); break;
    case CL_GENERAL: encode_class<Hc11, CL_GENERAL>(opcode); break;
    case CL_NO_IMMEDIATE: encode_class<Hc11, CL_NO_IMMEDIATE>(opcode); break;
    case CL_LONG_IMMEDIATE: encode_class<Hc11, CL_LONG_IMMEDIATE>(opcode); break;
    case CL_PAGE3_LONG_IMMEDIATE: encode_class<Hc11, CL_PAGE3_LONG_IMMEDIATE>(opcode); break;
    case CL_X_LONG_IMMEDIATE: encode_class<Hc11, CL_X_LONG_IMMEDIATE>(opcode); break;
    case CL_X_NO_IMMEDIATE: encode_class<Hc11, CL_X_NO_IMMEDIATE>(opcode); break;
    case CL_Y_LONG_IMMEDIATE: encode_class<Hc11, CL_Y_LONG_IMMEDIATE>(opcode); break;
    case CL_Y_NO_IMMEDIATE: encode_class<Hc11, CL_Y_NO_IMMEDIATE>(opcode); break;
    case CL_MEMORY_ONLY: encode_class<Hc11, CL_MEMORY_ONLY>(opcode); break;
    case CL_BIT_BRANCH: encode_class<Hc11, CL_BIT_BRANCH>(opcode); break;
    case CL_BIT_SET_CLEAR: encode_class<Hc11, CL_BIT_SET_CLEAR>(opcode); break;
    default: fatal("Error in Mnemonic table");
    }
}

ASM_END
