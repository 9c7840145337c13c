// SPDX-License-Identifier: GPL-3.0-or-later
// The values a line shows by itself: numbers as written, before the 16-bit
// wrap, and expressions of numbers, characters and names whose values are
// known, computed as the assembler does and exactly, to see where the exact
// value leaves 16 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/engine.h"
#include "core/scan.h"

namespace checks {

std::string hex4(std::uint16_t v);
std::string hex_short(unsigned v);

// A number term's value as written, before the 16-bit wrap, capped well
// above 16 bits so that no run of digits overflows.
std::int64_t written_value(const Term& t);

struct Step {
    int op;  // the operator before the term; 0 for the first
    Term term;
};

// The terms are gathered into one vector per thread, kept from line to
// line: a line's check allocates nothing for them.
std::vector<Step>& term_room();

struct Expr {
    const char* prefix = nullptr;  // the expression with its '<' or '>'
    const char* start = nullptr;   // after the prefix
    const char* end = nullptr;
    std::vector<Step>& terms = term_room();
};

struct Constant {
    bool known = false;
    std::int16_t value = 0;
    const char* wrapped_at = nullptr;  // the term or operator where it first leaves 16 bits
    const char* wrapped_upto = nullptr;
    std::int16_t wrapped_value = 0;
    bool unnamed = false;  // unknown for a name the values do not hold
};

// The values a check may use. From a line's text alone: those that equ
// statements above gave their names, where the line itself showed them
// (numbers and such names alone). Fed by an assembly: what its table holds
// as pass 1 stands, the names the lines above defined. A table, sorted by
// name: all of it once the assembly is done, or the names defined on a line
// before a given one (the same values, where one source is all).
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using TableValue = std::optional<std::int16_t> (*)(std::string_view name);
struct NameValues {
    enum class From : std::uint8_t { equ, assembly, table, table_before };
    From from = From::equ;
    TableValue assembly = nullptr;  // for assembly: engine::defined_value
    std::unordered_map<std::string, std::int16_t, NameHash, std::equal_to<>> equ;  // for equ
    std::span<const engine::Symbol> table;                                         // for the tables
    std::int64_t before = 0;  // for table_before: the line being checked
    std::optional<std::int16_t> find(std::string_view name) const;
};

Constant constant_of(const Expr& e, engine::Cpu cpu, const NameValues* values);

}  // namespace checks
