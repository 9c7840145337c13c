// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/trace.h"

#include "core/spellings.h"
#include "disasm/insn_text.h"
#include "sim/machine.h"

namespace sim {

namespace {

std::FILE* Trace_out = nullptr;
std::vector<const std::string*> Names_at;

void put_lower(std::string& out, unsigned value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += HEX_LOWER[(value >> shift) & 0xF];
}

void pad(std::string& out, std::size_t start, std::size_t width)
{
    if (out.size() - start < width)
        out.append(width - (out.size() - start), ' ');
}

// Names where the symbols have one, else the value, as dis6801 writes a
// name it knows.
class SymbolRefs final : public RefWriter {
public:
    void put(std::string& out, Ref ref, unsigned value) override
    {
        const std::string* name = Names_at.empty() ? nullptr : Names_at[value & 0xFFFF];
        if (ref == R_EXTENDED && value < 0x100)
            out += '>';
        if (name != nullptr)
            out += *name;
        else
            put_hex(out, value, ref == R_TARGET || ref == R_EXTENDED ? 4 : 2);
    }
};

}  // namespace

std::string registers_text()
{
    std::string out;
    const auto reg = [&](const char* name, unsigned value, int digits) {
        if (!out.empty())
            out += ' ';
        out += name;
        out += "=$";
        put_lower(out, value, digits);
    };
    reg("a", M.r.a, 2);
    reg("b", M.r.b, 2);
    reg("x", M.r.x, 4);
    if (M.chip == engine::Cpu::hc11)
        reg("y", M.r.y, 4);
    reg("sp", M.r.sp, 4);
    reg("pc", M.r.pc, 4);
    reg("cc", cc(), 2);
    out += " cycles=" + std::to_string(M.cycles);
    return out;
}

std::string dump_text(unsigned low, unsigned high)
{
    std::string out;
    for (unsigned line = low; line <= high; line += 16) {
        put_lower(out, line, 4);
        out += ':';
        for (unsigned a = line; a <= high && a < line + 16; ++a) {
            out += ' ';
            put_lower(out, M.mem[a], 2);
        }
        out += '\n';
    }
    return out;
}

void start_trace(std::FILE* out, const std::vector<Symbol>& symbols)
{
    Trace_out = out;
    Names_at.assign(0x10000, nullptr);
    for (const Symbol& s : symbols)
        if (Names_at[s.value & 0xFFFF] == nullptr)
            Names_at[s.value & 0xFFFF] = &s.name;
}

// CYCLES ADDR NAME BYTES INSTRUCTION REGISTERS, the registers as they are
// after the instruction, the cycles as they were before it.
void trace_line(std::uint16_t address, std::uint64_t cycles_before)
{
    std::uint8_t bytes[8] = {};
    for (unsigned i = 0; i < 5; ++i)
        bytes[i] = M.mem[(address + i) & 0xFFFF];
    const Form* f = decode(M.chip, bytes, 5);
    std::string line = std::to_string(cycles_before);
    if (line.size() < 10)
        line.insert(0, 10 - line.size(), ' ');
    line += ' ';
    put_lower(line, address, 4);
    line += ' ';
    std::size_t start = line.size();
    if (Names_at[address] != nullptr)
        line += *Names_at[address];
    pad(line, start, 15);
    line += ' ';
    start = line.size();
    const unsigned length = f != nullptr ? f->length : 1;
    for (unsigned i = 0; i < length; ++i) {
        put_lower(line, bytes[i], 2);
        line += ' ';
    }
    pad(line, start, 15);
    start = line.size();
    if (f == nullptr) {
        line += "fcb     ";
        put_hex(line, bytes[0], 2);
    } else {
        line += f->row->mnemonic;
        if (f->mode != MD_INHERENT) {
            pad(line, start, 8);
            SymbolRefs refs;
            put_operand(line, *f, address, bytes, refs);
        }
    }
    line += ' ';
    pad(line, start, 24);
    line += registers_text();
    line += '\n';
    std::fputs(line.c_str(), Trace_out);
}

}  // namespace sim
