// SPDX-License-Identifier: GPL-3.0-or-later
// What a CPU is to every tool that reads or writes its code: the encoders,
// the decoder, the trap checks and the language server all read one
// description per CPU (hc11/cpu.h, hd6301/cpu.h), so that the directions
// cannot disagree. Each table is checked where it is defined.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"

namespace engine {
enum class Cpu : std::uint8_t { hc11, hd6301 };
}

// Operand forms, as the bytes after the opcode byte are laid out.
enum Mode : std::uint8_t {
    MD_INHERENT,    // nothing
    MD_IMM8,        // #byte
    MD_IMM16,       // #word
    MD_DIRECT,      // address byte
    MD_EXTENDED,    // address word
    MD_INDEXED_X,   // offset byte, X
    MD_INDEXED_Y,   // offset byte, Y
    MD_RELATIVE,    // displacement byte
    MD_BIT_DIRECT,  // address byte, mask byte (bset, bclr)
    MD_BIT_X,       // offset byte, mask byte
    MD_BIT_Y,
    MD_BRANCH_DIRECT,  // address byte, mask byte, displacement (brset, brclr)
    MD_BRANCH_X,
    MD_BRANCH_Y,
    MD_MASK_DIRECT,  // mask byte, address byte (aim, oim, eim, tim)
    MD_MASK_X,       // mask byte, offset byte
    MD_COUNT
};

// clang-format off
inline constexpr std::uint8_t mode_bytes[MD_COUNT] = {
//  inh imm8 imm16 dir ext x  y  rel bit: dir x  y  branch: dir x  y  mask: dir x
    0,  1,   2,    1,  2,  1, 1, 1,       2,  2, 2,         3,  3, 3,       2,  2,
};
// clang-format on

// One form of an addressing class: its bytes are the prebyte (0: none), the
// row's opcode plus offset and the operand; its cycles the row's plus step.
struct ClassForm {
    std::uint8_t op_class;
    std::uint8_t mode;
    std::int8_t offset;
    std::uint8_t prebyte;
    std::int8_t step;
    const char* syntax;  // as a reader writes it: "#imm8", "off,x"
    const char* sample;  // an operand of that form
    constexpr int size() const { return 1 + (prebyte != 0) + mode_bytes[mode]; }
};

// An instruction whose form takes another cycle step than its class gives.
struct StepException {
    std::uint16_t opcode;  // the row's
    std::uint8_t mode;
    std::int8_t step;
};

struct CpuDescription {
    const char* name;
    std::span<const OpEntry> table;  // sorted by mnemonic
    // Grouped by class, each class's forms in the order a reader lists them.
    std::span<const ClassForm> forms;
    std::span<const StepException> exceptions;
    std::span<const std::uint8_t> prebytes;
    // A character constant above 0x7F reads as a negative value.
    bool char_signed;
};

// Each CPU's description, defined beside its table (hc11/table.cpp,
// hd6301/table.cpp).
const CpuDescription& hc11_description();
const CpuDescription& hd6301_description();

inline const CpuDescription& description(engine::Cpu cpu)
{
    return cpu == engine::Cpu::hc11 ? hc11_description() : hd6301_description();
}

// The value of a character constant's byte under a CPU's sign rule.
constexpr std::int16_t character_value(bool char_signed, int byte)
{
    return static_cast<std::int16_t>(char_signed ? static_cast<std::int8_t>(byte) : byte);
}

// The class codes an index covers: every CL_ code is below it.
inline constexpr int CLASS_CODES = CL_PSEUDO + 1;

// How an encoder reads a class's operand, told by the forms it has.
enum class Shape : std::uint8_t {
    none,         // no forms: no class of this CPU
    inherent,     // no operand bytes
    relative,     // a branch
    general,      // direct or extended by value, indexed, and any immediate form
    memory_only,  // extended or indexed: an address is never direct
    bit,          // the bit and mask instructions
};

// A form as an encoder places it, in one word; mode is MD_COUNT where the
// class has no form of that mode.
struct Encoding {
    std::uint8_t prebyte;
    std::int8_t offset;
    std::int8_t step;
    std::uint8_t mode;
};

// A class's forms by mode.
struct ClassForms {
    Encoding at[MD_COUNT];
    constexpr bool has(int mode) const { return at[mode].mode != MD_COUNT; }
};

struct FormIndex {
    ClassForms of[CLASS_CODES];
    Shape shape[CLASS_CODES];
};

constexpr Shape shape_of(const ClassForms& forms)
{
    if (forms.has(MD_INHERENT))
        return Shape::inherent;
    if (forms.has(MD_RELATIVE))
        return Shape::relative;
    if (forms.has(MD_DIRECT))
        return Shape::general;
    if (forms.has(MD_EXTENDED))
        return Shape::memory_only;
    for (const int mode : {MD_BIT_DIRECT, MD_BRANCH_DIRECT, MD_MASK_DIRECT})
        if (forms.has(mode))
            return Shape::bit;
    return Shape::none;
}

constexpr FormIndex index_forms(std::span<const ClassForm> forms)
{
    FormIndex index{};
    for (ClassForms& c : index.of)
        for (Encoding& e : c.at)
            e.mode = MD_COUNT;
    for (const ClassForm& f : forms)
        index.of[f.op_class].at[f.mode] = {f.prebyte, f.offset, f.step, f.mode};
    for (int c = 0; c < CLASS_CODES; ++c)
        index.shape[c] = shape_of(index.of[c]);
    return index;
}

// A description's forms are sound when each class's forms lie together and
// name each mode once, and each prebyte is one of the CPU's.
constexpr bool forms_sound(std::span<const ClassForm> forms, std::span<const std::uint8_t> prebytes)
{
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const ClassForm& f = forms[i];
        if (f.op_class >= CLASS_CODES || f.mode >= MD_COUNT)
            return false;
        bool known = f.prebyte == 0;
        for (const std::uint8_t p : prebytes)
            known = known || (p != 0 && p == f.prebyte);
        if (!known)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (forms[j].op_class == f.op_class && forms[j].mode == f.mode)
                return false;
            if (forms[j].op_class == f.op_class && forms[j + 1].op_class != f.op_class)
                return false;
        }
    }
    return true;
}

// Every instruction row has forms, and each opcode they make is a byte.
constexpr bool rows_fit(std::span<const OpEntry> rows, std::span<const ClassForm> forms)
{
    for (const OpEntry& row : rows) {
        bool any = false;
        for (const ClassForm& f : forms) {
            if (f.op_class != row.op_class)
                continue;
            any = true;
            if (row.opcode + f.offset < 0 || row.opcode + f.offset > 0xFF)
                return false;
        }
        if (!any)
            return false;
    }
    return true;
}
