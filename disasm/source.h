// SPDX-License-Identifier: GPL-3.0-or-later
// The source writer: a text that the assemblers turn back into exactly the
// image's bytes at the image's addresses.
#pragma once

#include <string>

#include "disasm/decode.h"
#include "disasm/flow.h"
#include "disasm/image.h"
#include "disasm/names.h"

struct SourceOptions {
    bool cycles = false;  // the cycle counts in the comments, and opt c
    std::string title;    // the first comment line's text
};

// At most this many operand terms may name a symbol defined further down:
// the assemblers record 499 forward references and fail on the 500th.
inline constexpr int FORWARD_BUDGET = 499;

std::string write_source(const Image& image, engine::Cpu chip, const Flow& flow, const Names& names,
                         const SourceOptions& options);
