// SPDX-License-Identifier: GPL-3.0-or-later
// The info file: what the person reading the disassembly knows and the
// flow analysis cannot find (where code starts, what is data of which
// kind, names, comments, calls followed by data), one directive a line.
// dis6801 writes one back with what it decided, for the person to edit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "disasm/image.h"

// What a range of bytes is; RG_AUTO: what the flow and the guesses make it.
enum Region : std::uint8_t { RG_AUTO, RG_CODE, RG_BYTES, RG_WORDS, RG_TEXT, RG_VECTORS };

// Where a directive stands: the info file (from 0, in the order given)
// and the line.
struct Where {
    int file = 0;
    long line = 0;
};

struct InfoRange {
    unsigned low, high;  // inclusive
    Region kind;
    Where at;
};

struct InfoName {
    unsigned address;  // for a vector directive, the vector's
    std::string name;
    std::string comment;  // label's, or empty
    Where at;
};

struct Info {
    std::vector<InfoRange> ranges;                        // in the order given: a later one wins
    std::vector<unsigned> entries;                        // entry ADDR
    std::vector<InfoName> labels;                         // label, and entry with a name
    std::vector<InfoName> vectors;                        // vector ADDR NAME
    std::vector<std::pair<unsigned, std::string>> notes;  // comment ADDR "TEXT", in order
    std::map<unsigned, int> inlines;                      // inline ADDR COUNT; -1: up to a zero byte
    std::vector<std::pair<Where, unsigned>> addresses;    // each address given, with where
    std::string cpu, device;                              // the last given, or empty
    Where device_at;
};

// The bytes' regions once every range is laid in order, and the range
// that owns each byte (0: none), where a line of the output must begin
// when it changes.
struct Layout {
    std::vector<std::uint8_t> region = std::vector<std::uint8_t>(0x10000, RG_AUTO);
    std::vector<std::uint32_t> owner = std::vector<std::uint32_t>(0x10000, 0);
};

struct InfoError {
    Where at;
    std::string text;
};

// One file's directives added to info. name_limit: the longest name allowed.
void read_info(std::string_view text, int file, std::size_t name_limit, Info& info, std::vector<InfoError>& errors);
// What needs the image and the part: addresses outside the image, vectors
// of no vector, two names for one address or one name for two.
void check_info(const Info& info, const Image& image, const Device& device, std::vector<InfoError>& errors);
Layout lay_out(const Info& info);
