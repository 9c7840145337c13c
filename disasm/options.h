// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of dis6801.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "disasm/address.h"
#include "disasm/decode.h"
#include "disasm/image.h"

struct DisOptions {
    engine::Cpu chip = engine::Cpu::hc11;
    bool chip_given = false;                 // -m
    ImageFormat format = ImageFormat::none;  // -I, else from the name, else the content
    long base = -1;                          // -b: where a binary image begins
    std::vector<unsigned> entries;           // -e
    std::string symbols;                     // --symbols FILE
    bool cycles = false;                     // -c
    std::string output;                      // -o; empty or "-": standard output
    std::string image;
    std::vector<std::string> infos;  // --info, in order
    std::string write_info;          // --write-info FILE
    std::string device;              // --device NAME
    bool tables = true;              // --no-guess=tables
    bool strings = true;             // --no-guess=strings
    bool for_asm6801 = false;        // --for=asm6801: every name, and long ones
};

enum class DisAction { run, help, version, usage_error };

DisAction parse_dis_options(int argc, char** argv, DisOptions& options, std::string& problem);
std::string dis_help_text();
// -m's CPU and -I's format by name, for dis6801 and sim6801; false, with
// the problem, for a name that is none.
bool take_cpu(const char* name, engine::Cpu& chip, std::string& problem);
bool take_format(const char* name, ImageFormat& format, std::string& problem);
