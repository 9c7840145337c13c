// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/rom.h"

#include <array>
#include <cstdio>

#include "output/files.h"

namespace {

// $HHHH, 0xHHHH or decimal, at most max; false for anything else.
bool read_number(std::string_view word, unsigned max, unsigned& value)
{
    unsigned base = 10;
    if (word.starts_with("$")) {
        word.remove_prefix(1);
        base = 16;
    } else if (word.starts_with("0x") || word.starts_with("0X")) {
        word.remove_prefix(2);
        base = 16;
    }
    if (word.empty() || word.size() > 8)
        return false;
    value = 0;
    for (const char c : word) {
        const unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                           : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                           : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                  : 99;
        if (d >= base)
            return false;
        value = value * base + d;
    }
    return value <= max;
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value & 0xFFFF);
    return text;
}

std::string range_text(const RomOptions& o) { return hex4(o.low) + "-" + hex4(o.high); }

// clang-format off
// name      kind                    bytes
constexpr struct {
    std::string_view name;
    ChecksumKind kind;
    unsigned size;
} checksums[] = {
    {"crc16",  ChecksumKind::crc16,  2},
    {"sum16",  ChecksumKind::sum16,  2},
    {"sum16c", ChecksumKind::sum16c, 2},
    {"sum8",   ChecksumKind::sum8,   1},
};
// clang-format on

// The CRC of each byte value, as the bitwise algorithm gives it.
constexpr auto crc_table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned crc = b << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
        t[b] = static_cast<std::uint16_t>(crc);
    }
    return t;
}();

constexpr std::uint16_t crc_of(const std::uint8_t* bytes, std::size_t count)
{
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i)
        crc = (crc << 8 ^ crc_table[(crc >> 8 ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return static_cast<std::uint16_t>(crc);
}
constexpr std::uint8_t check_text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
static_assert(crc_of(check_text, 9) == 0x29B1, "CRC-16/CCITT-FALSE's check value");

bool is_checksum_byte(const RomOptions& o, unsigned address)
{
    return o.checksum != ChecksumKind::none && address >= o.checksum_at &&
           address < o.checksum_at + checksum_size(o.checksum);
}

// The checksum of image's range with its own bytes left out.
unsigned checksum_of(const RomOptions& o, const Image& image)
{
    unsigned sum = 0;
    std::uint16_t crc = 0xFFFF;
    for (unsigned a = o.low; a <= o.high; ++a) {
        if (is_checksum_byte(o, a))
            continue;
        const std::uint8_t b = image.at(a);
        sum += o.checksum == ChecksumKind::sum16c && (a - o.low) % 2 == 0 ? b << 8 : b;
        crc = static_cast<std::uint16_t>(crc << 8 ^ crc_table[(crc >> 8 ^ b) & 0xFF]);
    }
    switch (o.checksum) {
    case ChecksumKind::sum8: return -sum & 0xFF;
    case ChecksumKind::sum16: return sum & 0xFFFF;
    case ChecksumKind::sum16c: return -sum & 0xFFFF;
    case ChecksumKind::crc16: return crc;
    case ChecksumKind::none: break;
    }
    return 0;
}

// The stock image's format: from its name's extension, else its content.
ObjectFormat stock_format(const std::string& path, std::string_view content)
{
    ObjectFormat f;
    return object_format_for(path, f) ? f : content_format(content);
}

// The stock's range: a binary's bytes, or the lowest to the highest byte.
bool stock_range(const Image& stock, RomOptions& o)
{
    unsigned low = 0;
    while (low <= 0xFFFF && !stock.has(low))
        ++low;
    unsigned high = 0xFFFF;
    while (high > low && !stock.has(high))
        --high;
    o.low = low;
    o.high = high;
    return low <= 0xFFFF;
}

}  // namespace

std::string_view checksum_name(ChecksumKind kind)
{
    for (const auto& c : checksums)
        if (c.kind == kind)
            return c.name;
    return "";
}

unsigned checksum_size(ChecksumKind kind)
{
    for (const auto& c : checksums)
        if (c.kind == kind)
            return c.size;
    return 0;
}

std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count) { return crc_of(bytes, count); }

bool read_range(std::string_view word, RomOptions& rom, std::string& problem)
{
    const std::size_t dash = word.find('-');
    if (dash != std::string_view::npos && read_number(word.substr(0, dash), 0xFFFF, rom.low) &&
        read_number(word.substr(dash + 1), 0xFFFF, rom.high) && rom.low <= rom.high) {
        rom.ranged = true;
        return true;
    }
    problem = "option '--range' needs LOW-HIGH, addresses from $0000 to $FFFF, LOW first, as $8000-$FFFF, not '" +
              std::string(word) + "'";
    return false;
}

bool read_fill(std::string_view word, RomOptions& rom, std::string& problem)
{
    unsigned value;
    if (read_number(word, 0xFF, value)) {
        rom.fill = static_cast<std::uint8_t>(value);
        return true;
    }
    problem = "option '--fill' needs a byte from 0 to 255 ($FF, 0xFF or 255), not '" + std::string(word) + "'";
    return false;
}

bool read_checksum(std::string_view word, RomOptions& rom, std::string& problem)
{
    const std::size_t at = word.find('@');
    if (at != std::string_view::npos && read_number(word.substr(at + 1), 0xFFFF, rom.checksum_at))
        for (const auto& c : checksums)
            if (c.name == word.substr(0, at)) {
                rom.checksum = c.kind;
                return true;
            }
    problem = "option '--checksum' needs KIND@ADDR, KIND one of sum8, sum16, sum16c and crc16, as crc16@$FFF0, not '" +
              std::string(word) + "'";
    return false;
}

bool read_patch_base(std::string_view word, RomOptions& rom, std::string& problem)
{
    unsigned value;
    if (read_number(word, 0xFFFF, value)) {
        rom.patch_base = value;
        return true;
    }
    problem = "option '--patch-base' needs an address from $0000 to $FFFF, not '" + std::string(word) + "'";
    return false;
}

bool check_rom_options(const RomOptions& o, std::string& problem)
{
    if (o.checksum != ChecksumKind::none && !o.ranged && o.patch.empty())
        problem = "option '--checksum' needs a range: --range=LOW-HIGH or --patch=STOCK";
    else if (o.patch_base >= 0 && o.patch.empty())
        problem = "option '--patch-base' is for a binary stock image of --patch";
    else if (o.ranged && o.checksum != ChecksumKind::none &&
             (o.checksum_at < o.low || o.checksum_at + checksum_size(o.checksum) - 1 > o.high))
        problem = "the checksum at " + hex4(o.checksum_at) + " is not inside the range " + range_text(o);
    else if (o.ranged && o.checksum == ChecksumKind::sum16c &&
             ((o.high - o.low) % 2 == 0 || (o.checksum_at - o.low) % 2 != 0))
        problem = "a sum16c checksum needs a range of an even size and its address at an even offset in it";
    return problem.empty();
}

bool load_rom(const RomOptions& options, Rom& rom, std::string& failure, bool& located)
{
    rom.options = options;
    located = false;
    if (options.patch.empty())
        return true;
    std::string content;
    if (!read_file(options.patch, content, failure))
        return false;
    const ObjectFormat format = stock_format(options.patch, content);
    if (options.patch_base >= 0 && format != ObjectFormat::binary) {
        failure =
            "--patch-base is for a binary stock image, and " + options.patch + " is " + std::string(name_of(format));
        return false;
    }
    ImageError error;
    if (!read_image(content, format, options.patch_base, rom.stock, error)) {
        located = error.line != 0;
        failure = located ? options.patch + ":" + std::to_string(error.line) + ": error: " + error.message
                          : options.patch + ": " + error.message;
        return false;
    }
    RomOptions& o = rom.options;
    if (!o.ranged && !stock_range(rom.stock, o)) {
        failure = options.patch + " holds no byte";
        return false;
    }
    for (unsigned a = o.low; a <= o.high; ++a)
        if (!rom.stock.has(a))
            rom.stock.byte[a] = o.fill;
    std::string problem;
    RomOptions ranged = o;
    ranged.ranged = true;
    if (!check_rom_options(ranged, problem)) {
        failure = problem;
        return false;
    }
    return true;
}

bool placement_ok(const Rom& rom, unsigned address, unsigned count)
{
    const RomOptions& o = rom.options;
    const unsigned end = address + count;  // one past the last byte
    const unsigned sum_end = o.checksum_at + checksum_size(o.checksum);
    return count == 0 || (address >= o.low && end - 1 <= o.high && (end <= o.checksum_at || address >= sum_end));
}

std::string placement_fault(const Rom& rom, unsigned address)
{
    const RomOptions& o = rom.options;
    if (address < o.low || address > o.high)
        return "byte at " + hex4(address) + " is outside the range " + range_text(o);
    if (is_checksum_byte(o, address))
        return "byte at " + hex4(address) + " is the " + std::string(checksum_name(o.checksum)) +
               " checksum's (--checksum): leave it free";
    return "";
}

Image rom_image(Rom& rom, const Image& program)
{
    const RomOptions& o = rom.options;
    Image image;
    for (unsigned a = o.low; a <= o.high; ++a)
        image.byte[a] = program.has(a) ? program.byte[a] : rom.stock.has(a) ? rom.stock.byte[a] : o.fill;
    if (o.checksum == ChecksumKind::none)
        return image;
    rom.checksum_value = checksum_of(o, image);
    if (checksum_size(o.checksum) == 1) {
        image.byte[o.checksum_at] = static_cast<std::int16_t>(rom.checksum_value);
    } else {
        image.byte[o.checksum_at] = static_cast<std::int16_t>(rom.checksum_value >> 8);
        image.byte[o.checksum_at + 1] = static_cast<std::int16_t>(rom.checksum_value & 0xFF);
    }
    return image;
}

std::string patch_report(const Rom& rom, const Image& final)
{
    const RomOptions& o = rom.options;
    std::string text;
    for (unsigned a = o.low; a <= o.high;) {
        if (final.at(a) == rom.stock.at(a)) {
            ++a;
            continue;
        }
        unsigned end = a;
        while (end < o.high && final.at(end + 1) != rom.stock.at(end + 1))
            ++end;
        const unsigned count = end - a + 1;
        text += hex4(a) + (count > 1 ? "-" + hex4(end) : "") + " " + std::to_string(count) +
                (count == 1 ? " byte (was" : " bytes (was");
        for (unsigned i = 0; i < count && i < 8; ++i) {
            char old[4];
            std::snprintf(old, sizeof old, " %02X", rom.stock.at(a + i));
            text += old;
        }
        text += count > 8 ? " ...)\n" : ")\n";
        a = end + 1;
    }
    return text;
}

std::string checksum_line(const Rom& rom)
{
    const RomOptions& o = rom.options;
    if (o.checksum == ChecksumKind::none)
        return "";
    char value[8];
    std::snprintf(value, sizeof value, checksum_size(o.checksum) == 1 ? "$%02X" : "$%04X", rom.checksum_value);
    return "checksum " + std::string(checksum_name(o.checksum)) + " at " + hex4(o.checksum_at) + ": " + value + "\n";
}
