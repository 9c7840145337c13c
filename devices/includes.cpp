// SPDX-License-Identifier: GPL-3.0-or-later
// Writes DIR/PART.inc for every part: an equ per on-chip register, with
// its full name as the comment, for asm6801 to read as the first file.
//   device-includes DIR
#include <cstdio>
#include <string>

#include "devices/devices.h"

namespace {

std::string include_text(const Device& d)
{
    std::string text = "* " + part_name(d) + ": the on-chip registers at their addresses after reset\n";
    char line[128];
    for (const Register& r : d.registers) {
        std::snprintf(line, sizeof line, "%-15s equ     $%04X                   ; %s\n", r.name, r.address, r.title);
        text += line;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: device-includes DIR\n");
        return 2;
    }
    for (const Device& d : all_devices()) {
        const std::string path = std::string(argv[1]) + "/" + d.name + ".inc";
        std::FILE* f = std::fopen(path.c_str(), "w");
        const std::string text = include_text(d);
        const bool written = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f == nullptr || std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "device-includes: can't write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
