// SPDX-License-Identifier: GPL-3.0-or-later
// Code and data apart: the program followed from its vectors and the entry
// points given, and the addresses its instructions name.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/devices.h"
#include "disasm/decode.h"
#include "disasm/image.h"
#include "disasm/info.h"

enum Use : std::uint8_t {
    U_DATA,    // not reached, or not an instruction
    U_START,   // the first byte of an instruction
    U_INSIDE,  // a later byte of one
    U_INLINE,  // data after a call that the info file says is followed by data
};

struct Flow {
    std::vector<std::uint8_t> use = std::vector<std::uint8_t>(0x10000, U_DATA);
    std::vector<const Form*> form = std::vector<const Form*>(0x10000, nullptr);  // at each U_START
    // Addresses that want a name: targets of branches, jumps and calls
    // anywhere, and operands that point into the image.
    std::vector<bool> wanted = std::vector<bool>(0x10000, false);
    // What each byte is to the writer: the info file's regions, and the
    // address tables guessed in the rest.
    Layout layout;
    bool entered = false;  // some entry point lies in the image
};

// What the info file tells the flow.
struct FlowHints {
    Layout layout;
    std::map<unsigned, int> inlines;  // as Info's
};

// The word at address, high byte first.
unsigned word_at(const Image& image, unsigned address);
// A vector of the part that the image holds whole, and its target, where
// that lies in the image below the vectors.
struct VectorTarget {
    unsigned vector;
    unsigned target;
};
// Those of the part's vectors, in address order.
std::vector<VectorTarget> vector_targets(const Image& image, const Device& device);

// The address a branch or bit branch at address goes to.
unsigned branch_target(const Image& image, unsigned address, const Form& f);
// The address a direct or extended operand names (also the bit and mask
// instructions' direct address); false when the form names none.
bool operand_address(const Image& image, unsigned address, const Form& f, unsigned& named);

// The addresses of the words in the ranges of kind: from the start of each
// range and of each run of the image's addresses, a last odd byte left out.
std::vector<unsigned> region_words(const Image& image, const Layout& layout, Region kind);

// entries: besides the vectors, in any order.
Flow follow(const Image& image, const Device& device, std::vector<unsigned> entries, const FlowHints& hints);
