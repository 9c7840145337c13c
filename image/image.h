// SPDX-License-Identifier: GPL-3.0-or-later
// A memory image of the 16-bit address space, and the five object formats
// read into one and written from one, all in memory: S-records, Intel HEX,
// a raw binary, ASCII-Hex and Tektronix hex.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/formats.h"

struct Image {
    std::array<std::int16_t, 0x10000> byte;  // -1: no byte there
    bool had_start = false;                  // the file named a start address but 0
    Image() { byte.fill(-1); }
    bool has(unsigned address) const { return address <= 0xFFFF && byte[address] >= 0; }
    std::uint8_t at(unsigned address) const { return static_cast<std::uint8_t>(byte[address & 0xFFFF]); }
};

// Where a read went wrong: the line of the record (0: the image as a
// whole) and what is wrong with it.
struct ImageError {
    long line = 0;
    std::string message;
};

// Reads content, an image in format, into image. A binary goes at base,
// or so that it ends at $FFFF when base is negative. S1 and Tektronix
// records wrap at $FFFF, as the location counter does, and an Intel HEX
// record within its segment after a segment address (type 02); a byte that
// lands above $FFFF, an address given two different bytes, or a record that
// is not well formed is an error.
bool read_image(std::string_view content, ObjectFormat format, long base, Image& image, ImageError& error);

// The format content is in, by its first bytes: an S-record, an Intel HEX
// record, a Tektronix record or an ASCII-Hex STX; else a binary.
ObjectFormat content_format(std::string_view content);

// Every byte of image in format, in address order, as records of 32 bytes
// at most; a binary runs from the lowest byte held to the highest, its gaps
// fill.
std::string write_image(const Image& image, ObjectFormat format, std::uint8_t fill = 0xFF);
