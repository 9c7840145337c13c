// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the disassembler:
//   dis6801-fuzz decode|symbols FILE
// FILE's first byte chooses the CPU (bit 0: 0 68HC11, 1 HD6301). decode:
// the rest is a binary image that ends at $FFFF, followed from its vectors
// and from its first byte and disassembled with cycles. symbols: the rest is a
// symbol file, read and then used to name the disassembly of an image of
// its own bytes. The source goes to standard output; anything wrong ends
// the run another way than with status 0 and a silent standard error.
#include <cstdio>
#include <cstring>
#include <string>

#include "disasm/flow.h"
#include "disasm/guess.h"
#include "disasm/names.h"
#include "disasm/source.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "decode") != 0 && std::strcmp(argv[1], "symbols") != 0)) {
        std::fprintf(stderr, "usage: dis6801-fuzz decode|symbols FILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[2], "rb");
    if (f == nullptr)
        return 2;
    std::string input;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        input.append(buffer, n);
    std::fclose(f);
    if (input.empty())
        return 0;
    const engine::Cpu chip = (input[0] & 1) != 0 ? engine::Cpu::hd6301 : engine::Cpu::hc11;
    input.erase(0, 1);
    std::vector<Symbol> symbols;
    if (argv[1][0] == 's') {
        std::vector<std::string> warnings;
        std::string failure;
        read_symbols(input, symbols, warnings, failure);
    }
    if (input.size() > 0x10000)
        input.resize(0x10000);
    Image image;
    ImageError failure;
    if (!read_image(input, ObjectFormat::binary, -1, image, failure))
        return 3;
    // Code from the image's first byte, as well as from its vectors.
    const Device& device = default_device(chip);
    const Info info;
    Flow flow = follow(image, device, {static_cast<unsigned>(0x10000 - input.size()) & 0xFFFF}, {});
    const NameSources sources{symbols, info, false};
    guess_tables(image, device, flow, given_names(image, sources), true);
    const Names names = assign_names(image, device, flow, sources);
    const std::string text = write_source(image, device, flow, names, {true, "fuzz"});
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
