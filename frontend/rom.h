// SPDX-License-Identifier: GPL-3.0-or-later
// The ROM asm6801 makes when asked: an image of exactly the chip's range
// (--range, or the stock image's), its gaps filled (--fill), a checksum the
// firmware checks at start-up laid in (--checksum), and a stock image under
// the program's bytes (--patch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "image/image.h"

enum class ChecksumKind : std::uint8_t { none, sum8, sum16, sum16c, crc16 };

struct RomOptions {
    bool ranged = false;  // --range given
    unsigned low = 0;
    unsigned high = 0xFFFF;
    std::uint8_t fill = 0xFF;
    ChecksumKind checksum = ChecksumKind::none;
    unsigned checksum_at = 0;
    std::string patch;     // --patch: the stock image's file, or empty
    long patch_base = -1;  // --patch-base, for a binary stock
    // The object is then the image of the range, not the program's records.
    bool wanted() const { return ranged || checksum != ChecksumKind::none || !patch.empty(); }
};

// The option values, as --help gives them; false, with the problem, for
// a value that is none.
bool read_range(std::string_view word, RomOptions& rom, std::string& problem);
bool read_fill(std::string_view word, RomOptions& rom, std::string& problem);
bool read_checksum(std::string_view word, RomOptions& rom, std::string& problem);
bool read_patch_base(std::string_view word, RomOptions& rom, std::string& problem);
// The options together; false, with the problem, when they do not fit
// (a checksum with no range, its address outside the range).
bool check_rom_options(const RomOptions& rom, std::string& problem);

// The checksum's name and the room it takes, 1 or 2 bytes.
std::string_view checksum_name(ChecksumKind kind);
unsigned checksum_size(ChecksumKind kind);
// CRC-16/CCITT-FALSE of bytes (polynomial $1021, initial $FFFF, no
// reflection, no final XOR).
std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count);

// What a run with these options builds on: the options, the range, the
// stock image's bytes (all filled within the range).
struct Rom {
    RomOptions options;
    Image stock;  // the stock image, filled; empty without --patch
    unsigned checksum_value = 0;
};

// Reads the stock image when patching, and settles the range: false, with
// the message, when that fails; located: the message is a whole line of the
// image's own, "IMAGE:LINE: error: ...", for a bad record.
bool load_rom(const RomOptions& options, Rom& rom, std::string& failure, bool& located);

// Whether the program may place count bytes from address on (they wrap at
// $FFFF): all inside the range, none on the checksum.
bool placement_ok(const Rom& rom, unsigned address, unsigned count);
// Why the program may not place a byte at address ("" when it may): it is
// outside the range, or the checksum's.
std::string placement_fault(const Rom& rom, unsigned address);

// The object: the stock image, the program's bytes over it, the range's
// gaps filled, the checksum computed and laid in last.
Image rom_image(Rom& rom, const Image& program);

// What the patch changed, one line a run of changed bytes in address order:
// "$E010-$E01F 16 bytes (was 0A 1B ...)", at most 8 old bytes shown.
std::string patch_report(const Rom& rom, const Image& final);

// The checksum's line for the map and the cross-reference, "" without one:
// "checksum crc16 at $FFF0: $29B1".
std::string checksum_line(const Rom& rom);
