// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a straight-line program of every instruction form the decoder
// knows for a CPU, with opt c, for the cycle property: sim6801's count of
// the run equals the listing's running total. Each instruction has the
// same registers before it, set by the loads in front of it; branches go
// to the next line, so that the program runs each line once whether they
// are taken or not. Usage: sim_forms 68hc11|hd6301 EXIT_PORT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "disasm/decode.h"
#include "disasm/insn_text.h"
#include "hc11/cpu.h"

namespace {

// Page 0 has no prebyte; the others are the 68HC11's.
int prebyte_of_page(int page) { return page == 0 ? 0 : hc11_prebytes[page - 1]; }

// The next line's label for every branch target; the operand bytes for
// the rest.
class Refs final : public RefWriter {
public:
    int next = 0;
    void put(std::string& out, Ref ref, unsigned value) override
    {
        if (ref == R_TARGET)
            out += "L" + std::to_string(next);
        else
            put_hex(out, value, ref == R_EXTENDED ? 4 : 2);
    }
};

// What leaves the straight line: returns, jumps elsewhere, interrupts and
// the instructions that wait.
bool leaves(const Form& f)
{
    const std::string m = f.row->mnemonic;
    return m == "rts" || m == "rti" || m == "swi" || m == "wai" || m == "stop" || m == "slp" || m == "jmp" ||
           m == "jsr";
}

// Operand bytes: direct $40, extended $0140, offset $10, immediates and
// masks 1, displacements 0.
void operand_bytes(const Form& f, std::uint8_t* bytes)
{
    int at = f.prebyte != 0 ? 2 : 1;
    switch (f.mode) {
    case MD_EXTENDED: bytes[at] = 0x01, bytes[at + 1] = 0x40; break;
    case MD_IMM16: bytes[at] = 0x00, bytes[at + 1] = 0x01; break;
    case MD_DIRECT:
    case MD_BIT_DIRECT:
    case MD_BRANCH_DIRECT: bytes[at] = 0x40, bytes[at + 1] = 0x01; break;
    case MD_MASK_DIRECT: bytes[at] = 0x01, bytes[at + 1] = 0x40; break;
    case MD_MASK_X: bytes[at] = 0x01, bytes[at + 1] = 0x10; break;
    default: bytes[at] = f.mode == MD_RELATIVE ? 0x00 : f.mode == MD_IMM8 ? 0x01 : 0x10, bytes[at + 1] = 0x01; break;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const bool hc11 = std::string(argv[1]) == "68hc11";
    const engine::Cpu chip = hc11 ? engine::Cpu::hc11 : engine::Cpu::hd6301;
    std::printf("\topt\tc\n\torg\t$E000\nstart\n");
    Refs refs;
    for (int page = 0; page <= static_cast<int>(std::size(hc11_prebytes)); ++page)
        for (int op = 0; op < 256; ++op) {
            const Form* f = form_of(chip, prebyte_of_page(page), op);
            if (f == nullptr || leaves(*f))
                continue;
            std::uint8_t bytes[8] = {static_cast<std::uint8_t>(prebyte_of_page(page)), static_cast<std::uint8_t>(op)};
            if (f->prebyte == 0)
                bytes[0] = static_cast<std::uint8_t>(op);
            operand_bytes(*f, bytes);
            std::printf("\tlds\t#$01F0\n\tldx\t#$0040\n\tldd\t#$0102\n%s", hc11 ? "\tldy\t#$0040\n" : "");
            std::string line = std::string("\t") + f->row->mnemonic;
            if (f->mode != MD_INHERENT) {
                line += '\t';
                ++refs.next;
                put_operand(line, *f, 0, bytes, refs);
            }
            std::printf("%s\n", line.c_str());
            if (f->mode == MD_RELATIVE || f->mode == MD_BRANCH_DIRECT || f->mode == MD_BRANCH_X ||
                f->mode == MD_BRANCH_Y)
                std::printf("L%d\n", refs.next);
        }
    std::printf("\tclra\n\tstaa\t%s\n\torg\t$FFFE\n\tfdb\tstart\n", argv[2]);
    return 0;
}
