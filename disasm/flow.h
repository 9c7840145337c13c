// SPDX-License-Identifier: GPL-3.0-or-later
// Code and data apart: the program followed from its vectors and the entry
// points given, and the addresses its instructions name.
#pragma once

#include <cstdint>
#include <vector>

#include "disasm/decode.h"
#include "disasm/image.h"

// The first address of the interrupt vectors: code never lies there.
unsigned vector_base(engine::Cpu chip);
// The vector's name at address (even, at or above vector_base), or null.
const char* vector_name(engine::Cpu chip, unsigned address);

// A vector that the image holds whole and whose target lies in the image,
// below the vectors.
struct VectorTarget {
    unsigned vector;
    unsigned target;
};
std::vector<VectorTarget> vector_targets(const Image& image, engine::Cpu chip);

enum Use : std::uint8_t {
    U_DATA,    // not reached, or not an instruction
    U_START,   // the first byte of an instruction
    U_INSIDE,  // a later byte of one
};

struct Flow {
    std::vector<std::uint8_t> use = std::vector<std::uint8_t>(0x10000, U_DATA);
    std::vector<const Form*> form = std::vector<const Form*>(0x10000, nullptr);  // at each U_START
    // Addresses that want a name: targets of branches, jumps and calls
    // anywhere, and operands that point into the image.
    std::vector<bool> wanted = std::vector<bool>(0x10000, false);
};

// The address a branch or bit branch at address goes to.
unsigned branch_target(const Image& image, unsigned address, const Form& f);
// The address a direct or extended operand names (also the bit and mask
// instructions' direct address); false when the form names none.
bool operand_address(const Image& image, unsigned address, const Form& f, unsigned& named);

Flow follow(const Image& image, engine::Cpu chip, const std::vector<unsigned>& entries);
