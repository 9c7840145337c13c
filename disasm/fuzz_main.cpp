// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the disassembler. Standard input's first byte chooses:
// bit 0 the CPU (0 68HC11, 1 HD6301), bit 1 what the rest is: a binary image
// that ends at $FFFF, disassembled with every name and comment, or a symbol
// file, read and then used to name the disassembly of an image of its own
// bytes. The source goes to standard output.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "disasm/flow.h"
#include "disasm/names.h"
#include "disasm/source.h"

int main()
{
    std::string input;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(0, buffer, sizeof buffer)) > 0)
        input.append(buffer, static_cast<std::size_t>(n));
    if (input.empty())
        return 0;
    const Chip chip = (input[0] & 1) != 0 ? Chip::hd6301 : Chip::hc11;
    const bool symbol_file = (input[0] & 2) != 0;
    input.erase(0, 1);
    std::vector<Symbol> symbols;
    if (symbol_file) {
        std::vector<std::string> warnings;
        std::string failure;
        read_symbols(input, symbols, warnings, failure);
    }
    Image image;
    std::string failure;
    if (input.size() > 0x10000)
        input.resize(0x10000);
    load_binary(input, -1, image, failure);
    const Flow flow = follow(image, chip, {0});
    const Names names = assign_names(image, chip, flow, symbols);
    const std::string text = write_source(image, chip, flow, names, {true, "fuzz"});
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
