// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/decode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "hc11/table.h"
#include "hd6301/table.h"

namespace {

// Second spellings: where two rows give the same bytes, the other row names
// the instruction, so every opcode reads one way.
constexpr std::string_view second_spellings[] = {
    "bhs",  "blo",  "cmpd", "cmpx", "cmpy", "lda", "ldad", "ldb", "lsl",
    "lsla", "lslb", "lsld", "ora",  "orb",  "sta", "stad", "stb",
};
static_assert(std::is_sorted(std::begin(second_spellings), std::end(second_spellings)));

bool second_spelling(const char* name)
{
    return std::binary_search(std::begin(second_spellings), std::end(second_spellings), std::string_view(name));
}

// Operand bytes after the opcode, by mode.
constexpr std::uint8_t operand_bytes[] = {0, 1, 2, 1, 2, 1, 1, 1, 2, 2, 2, 3, 3, 3, 2, 2};
static_assert(std::size(operand_bytes) == MD_MASK_X + 1);

constexpr std::uint8_t prebytes[] = {0, 0x18, 0x1A, 0xCD};

int page_of(int prebyte)
{
    const auto* p = std::find(std::begin(prebytes), std::end(prebytes), prebyte);
    return p == std::end(prebytes) ? -1 : static_cast<int>(p - std::begin(prebytes));
}

using Pages = std::array<std::array<Form, 256>, 4>;

// One form of a row: prebyte, opcode byte, mode, cycles added to the row's.
struct Slot {
    std::uint8_t prebyte;
    int opcode;
    std::uint8_t mode;
    int added;
};

bool is(const OpEntry& row, const char* name) { return std::strcmp(row.mnemonic, name) == 0; }

std::uint8_t flow_of(const OpEntry& row)
{
    if (is(row, "rts") || is(row, "rti") || is(row, "jmp") || is(row, "bra"))
        return FK_END;
    if (is(row, "jsr"))
        return FK_CALL;
    return is(row, "brn") ? FK_NEVER : FK_NEXT;
}

void put(Pages& pages, const OpEntry& row, const Slot& s)
{
    Form& f = pages[static_cast<std::size_t>(page_of(s.prebyte))][static_cast<std::size_t>(s.opcode & 0xFF)];
    if (f.row != nullptr && !second_spelling(f.row->mnemonic))
        return;
    if (f.row != nullptr && second_spelling(row.mnemonic))
        return;
    f = {&row,
         s.mode,
         s.prebyte,
         static_cast<std::uint8_t>(1 + (s.prebyte != 0) + operand_bytes[s.mode]),
         static_cast<std::uint8_t>(row.cycles + s.added),
         flow_of(row),
         is(row, "jmp")};
}

// The general forms of do_gen: immediate, direct +0x10, indexed +0x20,
// extended +0x30, each with the prebyte its class gives it.
void put_general(Pages& pages, const OpEntry& row, std::uint8_t imm, std::uint8_t page, std::uint8_t x_page,
                 std::uint8_t y_page, int y_added)
{
    const int op = row.opcode;
    if (imm != MD_INHERENT)
        put(pages, row, {page, op, imm, 0});
    put(pages, row, {page, op + 0x10, MD_DIRECT, 1});
    put(pages, row, {x_page, op + 0x20, MD_INDEXED_X, 2});
    put(pages, row, {page, op + 0x30, MD_EXTENDED, 2});
    if (y_page != 0)
        put(pages, row, {y_page, op + 0x20, MD_INDEXED_Y, y_added});
}

void put_hc11(Pages& pages, const OpEntry& row)
{
    const int op = row.opcode;
    switch (row.op_class) {
    case CL_INHERENT: put(pages, row, {0, op, MD_INHERENT, 0}); break;
    case CL_PAGE2_INHERENT: put(pages, row, {0x18, op, MD_INHERENT, 0}); break;
    case CL_RELATIVE: put(pages, row, {0, op, MD_RELATIVE, 0}); break;
    case CL_GENERAL: put_general(pages, row, MD_IMM8, 0, 0, 0x18, 3); break;
    case CL_NO_IMMEDIATE: put_general(pages, row, MD_INHERENT, 0, 0, 0x18, 3); break;
    case CL_LONG_IMMEDIATE: put_general(pages, row, MD_IMM16, 0, 0, 0x18, 3); break;
    case CL_PAGE3_LONG_IMMEDIATE: put_general(pages, row, MD_IMM16, 0x1A, 0x1A, 0xCD, 2); break;
    case CL_X_LONG_IMMEDIATE: put_general(pages, row, MD_IMM16, 0, 0, 0xCD, 3); break;
    case CL_X_NO_IMMEDIATE: put_general(pages, row, MD_INHERENT, 0, 0, 0xCD, 3); break;
    case CL_Y_LONG_IMMEDIATE: put_general(pages, row, MD_IMM16, 0x18, 0x1A, 0x18, 2); break;
    case CL_Y_NO_IMMEDIATE: put_general(pages, row, MD_INHERENT, 0x18, 0x1A, 0x18, 2); break;
    case CL_MEMORY_ONLY:
        put(pages, row, {0, op, MD_INDEXED_X, 0});
        put(pages, row, {0, op + 0x10, MD_EXTENDED, 0});
        put(pages, row, {0x18, op, MD_INDEXED_Y, 1});
        break;
    case CL_BIT_SET_CLEAR:
        put(pages, row, {0, op - 8, MD_BIT_DIRECT, 0});
        put(pages, row, {0, op, MD_BIT_X, 1});
        put(pages, row, {0x18, op, MD_BIT_Y, 2});
        break;
    case CL_BIT_BRANCH:
        put(pages, row, {0, op - 12, MD_BRANCH_DIRECT, 0});
        put(pages, row, {0, op, MD_BRANCH_X, 1});
        put(pages, row, {0x18, op, MD_BRANCH_Y, 2});
        break;
    default: break;
    }
}

// The bit-number forms are second spellings of the mask instructions and
// never decoded.
void put_hd6301(Pages& pages, const OpEntry& row)
{
    const int op = row.opcode;
    switch (row.op_class) {
    case CL_INHERENT: put(pages, row, {0, op, MD_INHERENT, 0}); break;
    case CL_RELATIVE: put(pages, row, {0, op, MD_RELATIVE, 0}); break;
    case CL_GENERAL: put_general(pages, row, MD_IMM8, 0, 0, 0, 0); break;
    case CL_NO_IMMEDIATE:
        put_general(pages, row, MD_INHERENT, 0, 0, 0, 0);
        // As the encoder counts it, from the data sheet: jsr indexed takes
        // one cycle less than the rule.
        if (is(row, "jsr"))
            --pages[0][static_cast<std::size_t>(op + 0x20)].cycles;
        break;
    case CL_LONG_IMMEDIATE: put_general(pages, row, MD_IMM16, 0, 0, 0, 0); break;
    case CL_MEMORY_ONLY:
        put(pages, row, {0, op, MD_INDEXED_X, 0});
        put(pages, row, {0, op + 0x10, MD_EXTENDED, 0});
        break;
    case CL_MASK_MEMORY:
        put(pages, row, {0, op, MD_MASK_X, 1});
        put(pages, row, {0, op + 0x10, MD_MASK_DIRECT, 0});
        break;
    default: break;
    }
}

const Pages& pages_of(engine::Cpu chip)
{
    static const Pages hc11 = [] {
        Pages p{};
        for (const OpEntry& row : hc11_table)
            put_hc11(p, row);
        return p;
    }();
    static const Pages hd6301 = [] {
        Pages p{};
        for (const OpEntry& row : hd6301_table)
            put_hd6301(p, row);
        return p;
    }();
    return chip == engine::Cpu::hc11 ? hc11 : hd6301;
}

}  // namespace

bool is_prebyte(engine::Cpu chip, int byte)
{
    return chip == engine::Cpu::hc11 && (byte == 0x18 || byte == 0x1A || byte == 0xCD);
}

const Form* form_of(engine::Cpu chip, int prebyte, int opcode)
{
    const int page = page_of(prebyte);
    if (page < 0 || opcode < 0 || opcode > 0xFF || (page > 0 && chip != engine::Cpu::hc11))
        return nullptr;
    const Form& f = pages_of(chip)[static_cast<std::size_t>(page)][static_cast<std::size_t>(opcode)];
    return f.row == nullptr ? nullptr : &f;
}

const Form* decode(engine::Cpu chip, const std::uint8_t* bytes, std::size_t avail)
{
    if (avail == 0)
        return nullptr;
    const Form* f = nullptr;
    if (is_prebyte(chip, bytes[0]))
        f = avail >= 2 ? form_of(chip, bytes[0], bytes[1]) : nullptr;
    else
        f = form_of(chip, 0, bytes[0]);
    return f != nullptr && f->length <= avail ? f : nullptr;
}
