// SPDX-License-Identifier: GPL-3.0-or-later
// The object formats: the assembler's S-records as they are, or converted by
// the srecord library's writers.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct Format {
    std::string_view name;     // as -O takes it
    std::string_view summary;  // for --help
    // Writes the object code held by mout (the assembler's m.out) to path;
    // false, with the reason in failure, when that cannot be done.
    bool (*write)(std::string_view mout, const std::string& path, std::string& failure);
    bool verbatim;  // the output is m.out itself, which can be moved into place
};

std::span<const Format> formats();
const Format* format_named(std::string_view name);
// The format an output file name asks for by its extension; srec when the
// extension is none of those known.
const Format& format_for(std::string_view path);
// The extensions format_for knows, as --help tells them:
// ".s19 .srec .mot (srec), .hex .ihx (ihex), ...".
std::string extension_names();
