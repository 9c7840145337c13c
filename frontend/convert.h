// SPDX-License-Identifier: GPL-3.0-or-later
// The object formats asm6801 writes, as -O and --help name them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "image/formats.h"

struct Format {
    std::string_view name;     // as -O takes it
    std::string_view summary;  // for --help
    ObjectFormat format;
};

std::span<const Format> formats();
const Format* format_named(std::string_view name);
// The format an output file name asks for by its extension; srec when the
// extension is none of those known.
const Format& format_for(std::string_view path);
// The extensions format_for knows, as --help tells them:
// ".s19 .srec .mot (srec), .hex .ihx (ihex), ...".
std::string extension_names();
