// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/insn_text.h"

#include "core/spellings.h"

namespace {

}  // namespace

void put_hex(std::string& out, unsigned value, int digits, bool dollar)
{
    if (dollar)
        out += '$';
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += HEX_UPPER[(value >> shift) & 0xF];
}

void put_operand(std::string& out, const Form& f, unsigned address, const std::uint8_t* bytes, RefWriter& refs)
{
    const unsigned at = (f.prebyte != 0) + 1u;
    const unsigned b1 = bytes[at];
    const unsigned b2 = at + 1 < f.length ? bytes[at + 1] : 0;
    const unsigned word = b1 << 8 | b2;
    const unsigned end = address + f.length;
    const unsigned target = (end + static_cast<unsigned>(static_cast<std::int8_t>(bytes[f.length - 1]))) & 0xFFFF;
    const auto mask = [&](unsigned m) {
        out += ' ';
        put_hex(out, m, 2);
    };
    const auto index = [&](unsigned offset, char reg) { refs.indexed(out, offset, reg); };
    switch (f.mode) {
    case MD_IMM8:
        out += '#';
        put_hex(out, b1, 2);
        break;
    case MD_IMM16:
        out += '#';
        refs.immediate(out, word);
        break;
    case MD_DIRECT: refs.put(out, R_DIRECT, b1); break;
    case MD_EXTENDED: refs.put(out, R_EXTENDED, word); break;
    case MD_INDEXED_X: index(b1, 'x'); break;
    case MD_INDEXED_Y: index(b1, 'y'); break;
    case MD_RELATIVE: refs.put(out, R_TARGET, target); break;
    // The 68HC11 bit instructions take a blank before the mask: a comma
    // would be read as an index.
    case MD_BIT_DIRECT:
        refs.put(out, R_BYTE, b1);
        mask(b2);
        break;
    case MD_BIT_X:
        index(b1, 'x');
        mask(b2);
        break;
    case MD_BIT_Y:
        index(b1, 'y');
        mask(b2);
        break;
    case MD_BRANCH_DIRECT:
        refs.put(out, R_BYTE, b1);
        mask(b2);
        out += ' ';
        refs.put(out, R_TARGET, target);
        break;
    case MD_BRANCH_X:
        index(b1, 'x');
        mask(b2);
        out += ' ';
        refs.put(out, R_TARGET, target);
        break;
    case MD_BRANCH_Y:
        index(b1, 'y');
        mask(b2);
        out += ' ';
        refs.put(out, R_TARGET, target);
        break;
    case MD_MASK_DIRECT:
        out += '#';
        put_hex(out, b1, 2);
        out += ',';
        refs.put(out, R_BYTE, b2);
        break;
    case MD_MASK_X:
        out += '#';
        put_hex(out, b1, 2);
        out += ',';
        index(b2, 'x');
        break;
    default: break;
    }
}
