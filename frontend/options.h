// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of asm6801.
#pragma once

#include <string>
#include <vector>

#include "frontend/convert.h"
#include "traps/traps.h"

struct Options {
    const char* program = "asm68hc11";  // the assembler for the chosen CPU
    std::string output;                 // the object file
    const Format* format = nullptr;     // -O, or else what output's extension asks for
    std::string listing;                // empty: none; "-": standard output
    std::string map;                    // symbol map, empty: none
    std::string noice;                  // NoICE command file, empty: none
    std::string xref;                   // cross-reference, empty: none
    bool werror = false;
    TrapSwitches traps;                 // -Wno-traps, -Wno-NAME and back on
    bool quiet = false;
    std::vector<std::string> sources;
};

enum class Action { assemble, help, version, usage_error };

// Fills options from the command line. For a usage error, problem holds the
// message (without the program name).
Action parse_options(int argc, char** argv, Options& options, std::string& problem);

std::string help_text();
