// SPDX-License-Identifier: GPL-3.0-or-later
// The writers: each lays out what the EPROM programmers and srec_cat take,
// records of 32 bytes from the start of each run of bytes (16 a line for
// ASCII-Hex), in address order.
#include <cstdio>

#include "core/spellings.h"
#include "image/image.h"

namespace {

constexpr int RECORD_MAX = 32;

void hex(std::string& to, unsigned byte)
{
    to += HEX_UPPER[(byte >> 4) & 0xF];
    to += HEX_UPPER[byte & 0xF];
}

// Calls put(address, bytes, count) for each record: the runs of bytes held,
// cut every RECORD_MAX bytes.
template <class Put>
void each_record(const Image& image, Put put)
{
    std::uint8_t bytes[RECORD_MAX];
    for (unsigned a = 0; a <= 0xFFFF;) {
        int count = 0;
        while (a + static_cast<unsigned>(count) <= 0xFFFF && count < RECORD_MAX &&
               image.has(a + static_cast<unsigned>(count))) {
            bytes[count] = image.at(a + static_cast<unsigned>(count));
            ++count;
        }
        if (count > 0)
            put(static_cast<std::uint16_t>(a), bytes, count);
        a += count > 0 ? static_cast<unsigned>(count) : 1;
    }
}

std::string srec(const Image& image)
{
    std::string text;
    each_record(image, [&](std::uint16_t address, const std::uint8_t* bytes, int count) {
        char record[s1_size(RECORD_MAX)];
        text.append(record, s1_record(record, address, bytes, count));
    });
    return text + S9_TRAILER;
}

// ":", count, address, type 00, the bytes, the two's complement of their sum;
// an end record of type 01.
std::string ihex(const Image& image)
{
    std::string text;
    each_record(image, [&](std::uint16_t address, const std::uint8_t* bytes, int count) {
        unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF);
        text += ':';
        hex(text, static_cast<unsigned>(count));
        hex(text, address >> 8);
        hex(text, address & 0xFF);
        hex(text, 0);
        for (int i = 0; i < count; ++i) {
            sum += bytes[i];
            hex(text, bytes[i]);
        }
        hex(text, -sum & 0xFF);
        text += '\n';
    });
    return text + ":00000001FF\n";
}

unsigned nibble_sum(unsigned byte) { return (byte >> 4) + (byte & 0xF); }

// "/", address, count, the sum of their hex digits' values, then the bytes
// and the sum of theirs; a record of no bytes at $0000 ends the file.
std::string tektronix(const Image& image)
{
    std::string text;
    each_record(image, [&](std::uint16_t address, const std::uint8_t* bytes, int count) {
        const unsigned n = static_cast<unsigned>(count);
        text += '/';
        hex(text, address >> 8);
        hex(text, address & 0xFF);
        hex(text, n);
        hex(text, nibble_sum(address >> 8) + nibble_sum(address & 0xFF) + nibble_sum(n));
        unsigned sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += nibble_sum(bytes[i]);
            hex(text, bytes[i]);
        }
        hex(text, sum);
        text += '\n';
    });
    return text + "/00000000\n";
}

// STX, then the bytes 16 to a line, separated by spaces, each run after a
// "$AHHHH," address; ETX, and a "$SHHHH," of the 16-bit sum of the bytes.
std::string ascii_hex(const Image& image)
{
    constexpr std::size_t width = 16 * 3 - 1;
    std::string text;
    std::size_t column = 0;  // of the line being written
    unsigned next = 0x10000;
    unsigned sum = 0;
    const auto space = [&](std::size_t room) {
        if (column == 0)
            return;
        text += column + room > width ? '\n' : ' ';
        column = column + room > width ? 0 : column + 1;
    };
    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        if (!image.has(a))
            continue;
        if (text.empty()) {
            text += '\x02';
            column = 1;
        }
        if (a != next) {
            char address[16];
            std::snprintf(address, sizeof address, "$A%04X,\n", a);
            space(9);
            text += address;
            column = 0;
        }
        space(3);
        hex(text, image.at(a));
        column += 2;
        sum += image.at(a);
        next = a + 1;
    }
    space(2);
    char end[16];
    std::snprintf(end, sizeof end, "\x03\n$S%04X,\n", sum & 0xFFFF);
    return text + end;
}

std::string binary(const Image& image, std::uint8_t fill)
{
    unsigned low = 0;
    while (low <= 0xFFFF && !image.has(low))
        ++low;
    unsigned end = 0x10000;
    while (end > low && !image.has(end - 1))
        --end;
    std::string bytes;
    for (unsigned a = low; a < end; ++a)
        bytes += static_cast<char>(image.has(a) ? image.at(a) : fill);
    return bytes;
}

}  // namespace

std::string write_image(const Image& image, ObjectFormat format, std::uint8_t fill)
{
    switch (format) {
    case ObjectFormat::ascii_hex: return ascii_hex(image);
    case ObjectFormat::binary: return binary(image, fill);
    case ObjectFormat::ihex: return ihex(image);
    case ObjectFormat::srec: return srec(image);
    case ObjectFormat::tektronix: return tektronix(image);
    }
    return {};
}
