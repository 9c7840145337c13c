// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/decode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "hc11/cpu.h"

namespace {

// Second spellings: where two rows give the same bytes, the other row names
// the instruction, so every opcode reads one way. The bit-number forms are
// the HD6301's second spellings of its mask instructions (on the 68HC11
// bset and bclr share their bytes with no row).
constexpr std::string_view second_spellings[] = {
    "bchg", "bclr", "bhs", "blo",  "bset", "btgl", "btst", "cmpd", "cmpx", "cmpy", "lda",
    "ldad", "ldb",  "lsl", "lsla", "lslb", "lsld", "ora",  "orb",  "sta",  "stad", "stb",
};
static_assert(std::is_sorted(std::begin(second_spellings), std::end(second_spellings)));

bool second_spelling(const char* name)
{
    return std::binary_search(std::begin(second_spellings), std::end(second_spellings), std::string_view(name));
}

// Page 0 holds the forms without a prebyte, page k those after prebyte k.
constexpr std::size_t PAGES = 4;
using Pages = std::array<std::array<Form, 256>, PAGES>;

int page_of(const CpuDescription& cpu, int prebyte)
{
    if (prebyte == 0)
        return 0;
    const auto p = std::find(cpu.prebytes.begin(), cpu.prebytes.end(), prebyte);
    return p == cpu.prebytes.end() ? -1 : static_cast<int>(p - cpu.prebytes.begin()) + 1;
}

bool is(const OpEntry& row, const char* name) { return std::strcmp(row.mnemonic, name) == 0; }

std::uint8_t flow_of(const OpEntry& row)
{
    if (is(row, "rts") || is(row, "rti") || is(row, "jmp") || is(row, "bra"))
        return FK_END;
    if (is(row, "jsr"))
        return FK_CALL;
    return is(row, "brn") ? FK_NEVER : FK_NEXT;
}

int step_of(const CpuDescription& cpu, const OpEntry& row, const ClassForm& form)
{
    for (const StepException& e : cpu.exceptions)
        if (e.opcode == row.opcode && e.mode == form.mode)
            return e.step;
    return form.step;
}

void put(Pages& pages, const CpuDescription& cpu, const OpEntry& row, const ClassForm& form)
{
    const auto page = static_cast<std::size_t>(page_of(cpu, form.prebyte));
    Form& f = pages[page][static_cast<std::size_t>((row.opcode + form.offset) & 0xFF)];
    if (f.row != nullptr && !second_spelling(f.row->mnemonic))
        return;
    if (f.row != nullptr && second_spelling(row.mnemonic))
        return;
    f = {&row,
         form.mode,
         form.prebyte,
         static_cast<std::uint8_t>(form.size()),
         static_cast<std::uint8_t>(row.cycles + step_of(cpu, row, form)),
         flow_of(row),
         is(row, "jmp")};
}

Pages pages_for(const CpuDescription& cpu)
{
    static_assert(std::size(hc11_prebytes) < PAGES);
    Pages pages{};
    for (const OpEntry& row : cpu.table)
        for (const ClassForm& form : cpu.forms)
            if (form.op_class == row.op_class)
                put(pages, cpu, row, form);
    return pages;
}

const Pages& pages_of(engine::Cpu chip)
{
    static const Pages hc11 = pages_for(description(engine::Cpu::hc11));
    static const Pages hd6301 = pages_for(description(engine::Cpu::hd6301));
    return chip == engine::Cpu::hc11 ? hc11 : hd6301;
}

}  // namespace

bool is_prebyte(engine::Cpu chip, int byte) { return byte != 0 && page_of(description(chip), byte) > 0; }

const Form* form_of(engine::Cpu chip, int prebyte, int opcode)
{
    const int page = page_of(description(chip), prebyte);
    if (page < 0 || opcode < 0 || opcode > 0xFF)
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
