// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the traps asm6801 would warn about in each source, one line each:
//   trapscan 68hc11|hd6301 FILE...
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "traps/traps.h"

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "68hc11") != 0 && std::strcmp(argv[1], "hd6301") != 0)) {
        std::fprintf(stderr, "usage: trapscan 68hc11|hd6301 FILE...\n");
        return 2;
    }
    const engine::Cpu cpu = std::strcmp(argv[1], "68hc11") == 0 ? engine::Cpu::hc11 : engine::Cpu::hd6301;
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        if (!in) {
            std::fprintf(stderr, "trapscan: can't read %s\n", argv[i]);
            status = 2;
            continue;
        }
        for (const FileTrap& t : source_traps(bytes, cpu).traps)
            std::printf("%s:%lld:%d: %s: %s\n", argv[i], static_cast<long long>(t.line), t.trap.column,
                        t.trap.name, t.trap.message.c_str());
    }
    return status;
}
