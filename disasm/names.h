// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a disassembly: those of a symbol file, the vectors' and
// L followed by the address for every other address that wants one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/decode.h"
#include "disasm/flow.h"
#include "disasm/image.h"
#include "disasm/info.h"

struct Symbol {
    std::string name;
    unsigned value = 0;
    long line = 0;  // in the symbol file
};

// Whether the assemblers take name as a label that operands can name: a
// symbol start character, then symbol characters, at most limit in all
// (the bare assemblers keep 15; asm6801 63).
bool label_name(std::string_view name, std::size_t limit = 15);

// Reads an asm6801 --map or --noice file. Returns 0, or the number of the
// first line that is neither (with the reason in failure). Names that are
// no label names, and a second value for a name, are dropped with a line
// in warnings ("LINE: text").
long read_symbols(std::string_view text, std::vector<Symbol>& symbols, std::vector<std::string>& warnings,
                  std::string& failure);

// Where the names come from besides the flow.
struct NameSources {
    const std::vector<Symbol>& symbols;  // valid and unique, as read_symbols leaves them
    const Info& info;                    // checked
    bool registers = false;              // the part's registers by name, where operands address them
};

struct Names {
    // Per address, its names in byte order: the first labels the line.
    std::vector<std::vector<std::string>> at = std::vector<std::vector<std::string>>(0x10000);
    const std::string* primary(unsigned address) const
    {
        const auto& n = at[address & 0xFFFF];
        return n.empty() ? nullptr : &n.front();
    }
    // Addresses that a person named (a symbol file, the info file): an
    // immediate operand there is written by name.
    std::vector<bool> given = std::vector<bool>(0x10000, false);
    // The comment on the line a name labels: the info file's, or a
    // register's full name.
    // name, empty for none; it points into the info file's names or the
    // part's table.
    std::vector<std::string_view> comment = std::vector<std::string_view>(0x10000);
};

// The addresses named by the symbols and the info file.
std::vector<bool> given_names(const Image& image, const NameSources& sources);
Names assign_names(const Image& image, const Device& device, const Flow& flow, const NameSources& sources);
