// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of asm6801.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "frontend/convert.h"
#include "frontend/layout.h"
#include "frontend/rom.h"
#include "traps/traps.h"

// The files a run can write, each named by an option of its own.
enum class Output : std::uint8_t { object, listing, map, noice, xref, depfile, patch_report, equ, none };
inline constexpr std::size_t output_count = static_cast<std::size_t>(Output::none);

// --cycles=FILE:FIRST-LAST: the lines, as the listing numbers them, whose
// statements' cycles, bytes and count a clean run prints.
struct CycleQuery {
    std::string file;  // empty: none asked for
    int source = -1;   // the index of the source it names
    long first = 0;
    long last = 0;
};

struct Options {
    engine::Cpu cpu = engine::Cpu::hc11;
    // Each output's name, indexed by Output; empty: not written, "-": the
    // standard output. The object file is always named once parsing succeeds.
    std::array<std::string, output_count> outputs;
    const Format* format = nullptr;  // -O, or else what the object's extension asks for
    TrapSwitches traps;              // -Wno-traps, -Wno-NAME and back on, -Werror
    bool quiet = false;
    CycleQuery cycles;
    // --format: lay the sources out in columns instead of assembling them;
    // -i: rewrite each in place.
    bool layout = false;
    bool in_place = false;
    Columns columns;
    // The words of the language, -I and -D; --no-extensions turns the
    // words off.
    engine::Language language{true, {}, {}};
    bool make_depfile = false;  // -MD: the depfile beside the object
    RomOptions rom;             // --range, --fill, --checksum, --patch
    std::vector<std::string> sources;

    std::string& named(Output o) { return outputs[static_cast<std::size_t>(o)]; }
    const std::string& named(Output o) const { return outputs[static_cast<std::size_t>(o)]; }
};

enum class Action { assemble, format, help, version, usage_error };

// Fills options from the command line. For a usage error, problem holds the
// message (without the program name).
Action parse_options(int argc, char** argv, Options& options, std::string& problem);

std::string help_text();
