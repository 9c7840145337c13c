// SPDX-License-Identifier: GPL-3.0-or-later
// The source writer: a text that the assemblers turn back into exactly the
// image's bytes at the image's addresses.
#pragma once

#include <string>
#include <vector>

#include "core/state.h"
#include "devices/devices.h"

#include "disasm/decode.h"
#include "disasm/flow.h"
#include "disasm/image.h"
#include "disasm/names.h"

// At most this many operand terms may name a symbol defined further down:
// the bare assemblers' list holds this many forward references (one slot
// marks its end) and fails on the next.
inline constexpr int FORWARD_BUDGET = FWD_SLOTS - 1;

struct SourceOptions {
    bool cycles = false;                   // the cycle counts in the comments, and opt c
    std::string title;                     // the first comment line's text
    bool strings = true;                   // runs of printable bytes in data as fcc
    bool no_entry = false;                 // say that the flow had nowhere to start
    long forward_budget = FORWARD_BUDGET;  // asm6801 has no such limit
    const std::vector<std::pair<unsigned, std::string>>* notes = nullptr;  // comment lines, by address
};

// One line of data the writer chose, for an info file that chooses it again.
struct DataLine {
    unsigned address;
    unsigned length;
    char kind;  // 'b' fcb, 't' fcc, 'w' fdb
};

// The source; decided, when not null, gets every line of data.
std::string write_source(const Image& image, const Device& device, const Flow& flow, const Names& names,
                         const SourceOptions& options, std::vector<DataLine>* decided = nullptr);
