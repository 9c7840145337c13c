// SPDX-License-Identifier: GPL-3.0-or-later
// Symbol maps: the names a program defines, with the values the assembler
// gave them, from its symbol table, written as a plain-text map and as a
// NoICE command file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MapSymbol {
    std::string name;
    int file = 0;           // position of its source among the user's files
    std::int64_t line = 0;  // the line the assembler's messages would name
    std::uint16_t value = 0;
};

// True when an expression can name the symbol, so that an fdb reads its
// value: a symbol start character, then symbol characters only. A label
// such as a+b is defined all the same, but no operand can refer to it.
bool expression_name(std::string_view name);

// True when NoICE takes the name: letters, digits and _ . $ ?, not
// beginning with a digit.
bool noice_name(std::string_view name);

// The map of symbols sorted by name: one header line, then every symbol as
// NAME $HHHH FILE:LINE, first in that order, then by value with ties by
// name. files[i] is the name of source i as the user typed it.
std::string map_text(const std::vector<MapSymbol>& symbols, const std::vector<std::string>& files);

// A source of NAME equ $HHHH lines, one per symbol an expression can name,
// in the order of definition: those of file defined_first (the command
// line's) first, then by file and line.
std::string equ_text(const std::vector<MapSymbol>& symbols, int defined_first);

// One DEFINE command per symbol that NoICE takes, in the order given.
std::string noice_text(const std::vector<MapSymbol>& symbols);

// A statement that placed bytes: where it is and where its bytes start.
struct SourceLine {
    int file;
    std::int64_t line;
    std::uint16_t address;
};
// NoICE's source-level commands: a FILE command for each change of file,
// then LINE NUMBER 0xHHHH for each statement, in the order of assembly.
std::string noice_lines(const std::vector<SourceLine>& lines, const std::vector<std::string>& files);
