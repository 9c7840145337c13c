// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the 6801 family: where each one's on-chip registers lie,
// their names, and its interrupt vectors. dis6801 names what a program
// touches by them; the include files for asm6801 are written from them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/engine.h"

struct Register {
    unsigned address;
    const char* name;
    const char* title;  // the full name, as the data sheet's register summary gives it
};

struct Device {
    const char* name;  // as --device takes it, lower case
    engine::Cpu cpu;
    unsigned vector_base;                  // the first vector's address
    std::span<const char* const> vectors;  // by address from vector_base, RESET last
    std::span<const Register> registers;   // ascending by address
};

// The compile-time checks of the tables: the lookups bisect them.
constexpr bool ascending(std::span<const Register> rows)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i - 1].address >= rows[i].address)
            return false;
    return true;
}
constexpr bool sorted_by_name(std::span<const Device> rows)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (std::string_view(rows[i - 1].name) >= std::string_view(rows[i].name))
            return false;
    return true;
}

// Every part, ascending by name.
std::span<const Device> all_devices();
// The part named (case does not matter), or null.
const Device* device_named(std::string_view name);
// The layout of a CPU's parts when none is named: the 68HC11's, and the
// HD6301V1's for the HD6301 (the 6801's and 6803's too).
const Device& default_device(engine::Cpu cpu);
// The part's name as its maker writes it: "68HC11E1", "HD6301".
std::string part_name(const Device& device);
// The register at address, or null.
const Register* register_at(const Device& device, unsigned address);
// The vector's name at address, or null.
const char* vector_name(const Device& device, unsigned address);
