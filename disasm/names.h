// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a disassembly: those of a symbol file, the vectors' and
// L followed by the address for every other address that wants one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/decode.h"
#include "disasm/flow.h"
#include "disasm/image.h"

struct Symbol {
    std::string name;
    unsigned value = 0;
    long line = 0;  // in the symbol file
};

// Whether the assemblers take name as a label that operands can name: a
// symbol start character, then symbol characters, at most 15 in all.
bool label_name(std::string_view name);

// Reads an asm6801 --map or --noice file. Returns 0, or the number of the
// first line that is neither (with the reason in failure). Names that are
// no label names, and a second value for a name, are dropped with a line
// in warnings ("LINE: text").
long read_symbols(std::string_view text, std::vector<Symbol>& symbols, std::vector<std::string>& warnings,
                  std::string& failure);

struct Names {
    // Per address, its names in byte order: the first labels the line.
    std::vector<std::vector<std::string>> at = std::vector<std::vector<std::string>>(0x10000);
    const std::string* primary(unsigned address) const
    {
        const auto& n = at[address & 0xFFFF];
        return n.empty() ? nullptr : &n.front();
    }
};

// symbols: valid and unique, as read_symbols leaves them.
Names assign_names(const Image& image, engine::Cpu chip, const Flow& flow, const std::vector<Symbol>& symbols);
