// SPDX-License-Identifier: GPL-3.0-or-later
// The 68HC11 encoder: operand syntax to addressing mode, mode to bytes and
// cycles.
#include <cstdint>

#include "core/asm.h"
#include "core/lex.h"

ASM_BEGIN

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

constexpr std::uint8_t PAGE2 = 0x18;
constexpr std::uint8_t PAGE3 = 0x1A;
constexpr std::uint8_t PAGE4 = 0xCD;

// How do_op encodes a class.
enum class Shape : std::uint8_t { inherent, relative, general, memory_only, bit };

// Everything a class decides, in one row: its shape, whether it takes a '#'
// operand and how wide that is, the prebyte (0 for none) of its plain,
// X-indexed and Y-indexed forms, and whether its cycle column already counts
// a prebyte, which makes its Y-indexed form one cycle cheaper than the rule.
struct ClassRule {
    std::uint8_t op_class;
    Shape shape;
    bool immediate;
    bool long_immediate;
    std::uint8_t page;
    std::uint8_t x_page;
    std::uint8_t y_page;
    bool y_counted;
};

// clang-format off
constexpr ClassRule class_rules[] = {
    // class                  shape               '#'    16-bit page   x_page y_page counted
    {CL_INHERENT,             Shape::inherent,    true,  false, 0,     0,     0,     false},
    {CL_PAGE2_INHERENT,       Shape::inherent,    true,  false, PAGE2, 0,     0,     false},
    {CL_RELATIVE,             Shape::relative,    true,  false, 0,     0,     0,     false},
    {CL_GENERAL,              Shape::general,     true,  false, 0,     0,     PAGE2, false},
    {CL_NO_IMMEDIATE,         Shape::general,     false, false, 0,     0,     PAGE2, false},
    {CL_LONG_IMMEDIATE,       Shape::general,     true,  true,  0,     0,     PAGE2, false},
    {CL_PAGE3_LONG_IMMEDIATE, Shape::general,     true,  true,  PAGE3, PAGE3, PAGE4, true},
    {CL_X_LONG_IMMEDIATE,     Shape::general,     true,  true,  0,     0,     PAGE4, false},
    {CL_X_NO_IMMEDIATE,       Shape::general,     false, false, 0,     0,     PAGE4, false},
    {CL_Y_LONG_IMMEDIATE,     Shape::general,     true,  true,  PAGE2, PAGE3, PAGE2, true},
    {CL_Y_NO_IMMEDIATE,       Shape::general,     false, false, PAGE2, PAGE3, PAGE2, true},
    // The evaluator skips a '#', so these read it as an address.
    {CL_MEMORY_ONLY,          Shape::memory_only, true,  false, 0,     0,     PAGE2, false},
    {CL_BIT_BRANCH,           Shape::bit,         true,  false, 0,     0,     PAGE2, false},
    {CL_BIT_SET_CLEAR,        Shape::bit,         true,  false, 0,     0,     PAGE2, false},
};
// clang-format on

static_assert(
    [] {
        for (const ClassRule& a : class_rules)
            for (const ClassRule& b : class_rules)
                if (&a != &b && a.op_class == b.op_class)
                    return false;
        return true;
    }(),
    "one rule per class");

// The rows by class code, null for a code without one.
constexpr int CLASS_CODES = 256;
constexpr auto rule_by_code = [] {
    struct {
        const ClassRule* of[CLASS_CODES];
    } t{};
    for (const ClassRule& rule : class_rules)
        t.of[rule.op_class] = &rule;
    return t;
}();

const ClassRule& rule_for(int op_class)
{
    if (op_class < 0 || op_class >= CLASS_CODES || rule_by_code.of[op_class] == nullptr)
        fatal("Error in Mnemonic table");
    return *rule_by_code.of[op_class];
}

// Set for a Y-indexed operand of a class whose cycle column already counts a
// page prebyte.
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
    default: error("Unknown Addressing Mode");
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

void do_memory_only(int opcode, int mode, int y_page)
{
    if (mode == AM_INDEXED_Y) {
        Cycles += 1;
        epage(y_page);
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

void do_bit(int opcode, int mode, int op_class, int y_page)
{
    opcode = bitop(opcode, mode, op_class);
    if (mode == AM_INDEXED_Y) {
        Cycles += 2;
        epage(y_page);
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
    const ClassRule& rule = rule_for(op_class);
    int mode = find_mode();
    yflag = 0;
    if (mode == AM_IMMEDIATE) {
        if (!rule.immediate) {
            error("Immediate Addressing Illegal");
            return;
        }
        if (rule.long_immediate)
            mode = AM_LONG_IMMEDIATE;
    }
    if (mode == AM_INDEXED_Y && rule.y_counted)
        yflag = 1;

    switch (rule.shape) {
    case Shape::inherent:
        epage(rule.page);
        emit(opcode);
        break;
    case Shape::relative: do_relative(opcode); break;
    case Shape::general: do_gen(opcode, mode, rule.page, rule.x_page, rule.y_page); break;
    case Shape::memory_only: do_memory_only(opcode, mode, rule.y_page); break;
    case Shape::bit: do_bit(opcode, mode, op_class, rule.y_page); break;
    }
}

ASM_END
