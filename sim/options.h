// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of sim6801.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"
#include "disasm/image.h"

namespace sim {

struct Range {
    unsigned low;
    unsigned high;
};

struct RegisterValue {
    std::string name;  // a, b, d, x, y, sp or cc
    unsigned value;
};

struct Poke {
    unsigned address;
    std::vector<std::uint8_t> bytes;
};

struct SimOptions {
    engine::Cpu chip = engine::Cpu::hc11;
    ImageFormat format = ImageFormat::none;
    long base = -1;
    std::string symbols;
    std::string entry;  // -e: an address or a name; empty: the reset vector
    std::string call;   // --call: the same
    std::vector<RegisterValue> sets;
    std::vector<Poke> pokes;
    std::vector<Range> roms;
    long putchar = -1;
    long getchar = -1;
    long exit = -1;
    std::vector<Poke> reads;  // one byte each
    std::uint64_t irq_every = 0;
    std::uint64_t max_cycles = 1000000000;
    std::vector<Range> dumps;
    bool registers = false;
    bool trace = false;
    std::string trace_file;  // empty: standard error
    std::string image;
};

enum class SimAction { run, help, version, usage_error };

SimAction parse_sim_options(int argc, char** argv, SimOptions& options, std::string& problem);
std::string sim_help_text();

}  // namespace sim
