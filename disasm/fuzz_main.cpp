// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the disassembler:
//   dis6801-fuzz decode|symbols|info FILE
// FILE's first byte chooses the CPU (bit 0: 0 68HC11, 1 HD6301). decode:
// the rest is a binary image that ends at $FFFF, followed from its vectors
// and from its first byte and disassembled with cycles. symbols: the rest is a
// symbol file, read and then used to name the disassembly of an image of
// its own bytes. info: the rest is an info file for a fixed image of all
// 64 KiB; when it has no error, the info file written back must give the
// same source (else the run aborts). The source goes to standard output;
// anything wrong ends the run another way than with status 0 and a silent
// standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disasm/flow.h"
#include "disasm/guess.h"
#include "disasm/info_writer.h"
#include "disasm/names.h"
#include "disasm/source.h"

namespace {

// The source for an info file and the info file written back; false when
// the info file has an error.
bool disassemble(const Image& image, const Device& device, std::string_view text, std::string& source,
                 std::string& written)
{
    Info info;
    std::vector<InfoError> errors;
    read_info(text, 0, 15, info, errors);
    if (errors.empty())
        check_info(info, image, device, errors);
    if (!errors.empty())
        return false;
    Flow flow = follow(image, device, info.entries, {lay_out(info), info.inlines});
    const std::vector<Symbol> symbols;
    const NameSources sources{symbols, info, !device.registers.empty()};
    guess_tables(image, device, flow, given_names(image, sources), true);
    const Names names = assign_names(image, device, flow, sources);
    std::vector<DataLine> decided;
    source =
        write_source(image, device, flow, names, {false, "fuzz", true, false, FORWARD_BUDGET, &info.notes}, &decided);
    written = info_text({image, device, false, flow, names, info, info.entries, decided}, "fuzz");
    return true;
}

int info_round(engine::Cpu chip, std::string_view text)
{
    Image image;
    for (unsigned a = 0; a < 0x10000; ++a)
        image.byte[a] = static_cast<std::int16_t>((a * 37 + (a >> 8)) & 0xFF);
    const Device& device = default_device(chip);
    std::string source;
    std::string written;
    if (!disassemble(image, device, text, source, written))
        return 0;
    std::string again;
    std::string twice;
    if (!disassemble(image, device, written, again, twice) || again != source)
        std::abort();  // the info file written back gives another source
    return std::fwrite(source.data(), 1, source.size(), stdout) == source.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "decode") != 0 && std::strcmp(argv[1], "symbols") != 0 &&
                      std::strcmp(argv[1], "info") != 0)) {
        std::fprintf(stderr, "usage: dis6801-fuzz decode|symbols|info FILE\n");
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
    if (argv[1][0] == 'i')
        return info_round(chip, input);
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
