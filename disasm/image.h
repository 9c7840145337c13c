// SPDX-License-Identifier: GPL-3.0-or-later
// A ROM image: which of the 65536 addresses hold a byte, and which.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Image {
    std::array<std::int16_t, 0x10000> byte;  // -1: no byte there
    bool had_start = false;                  // the file named a start address but 0
    Image() { byte.fill(-1); }
    bool has(unsigned address) const { return address <= 0xFFFF && byte[address] >= 0; }
    std::uint8_t at(unsigned address) const { return static_cast<std::uint8_t>(byte[address & 0xFFFF]); }
};

// The formats an image is read in, as -I names them.
enum class ImageFormat { srec, ihex, binary, ascii_hex, tektronix, none };
ImageFormat image_format_named(std::string_view name);
// From the name's extension as asm6801 gives its outputs', else none.
ImageFormat image_format_for(std::string_view path);
// From the first bytes of the content.
ImageFormat image_format_of(std::string_view content);

// A binary image of size bytes at base; false, with the reason, when it
// does not fit below $10000.
bool load_binary(std::string_view content, long base, Image& image, std::string& failure);

// Puts one byte; false when the address already holds another byte.
bool put_byte(Image& image, unsigned address, std::uint8_t value);
