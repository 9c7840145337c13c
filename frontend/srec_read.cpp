// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/srec_read.h"

#include <array>
#include <cstdint>
#include <vector>

#include "frontend/text_lines.h"

namespace {

// Each byte's value as a hex digit, -1 for any other byte.
constexpr auto hex_value = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    return t;
}();

// A record after its type: count, two address bytes, data, checksum.
using Record = std::array<int, 256>;

// The bytes the hex digits of hex spell; 0 when hex is not whole hex pairs
// or holds more than a record can.
std::size_t record_bytes(std::string_view hex, Record& bytes)
{
    if (hex.size() % 2 != 0 || hex.size() / 2 > bytes.size())
        return 0;
    const auto* digit = reinterpret_cast<const unsigned char*>(hex.data());
    int bad = 0;
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = hex_value[digit[2 * i]];
        const int lo = hex_value[digit[2 * i + 1]];
        bad |= hi | lo;
        bytes[i] = hi << 4 | lo;
    }
    return bad < 0 ? 0 : hex.size() / 2;
}

// image holds, per address, the byte written there last, or -1.
bool read_record(std::string_view line, std::vector<int>& image, srecord::memory& into)
{
    if (line.size() < 2 || line[0] != 'S' || (line[1] != '1' && line[1] != '9'))
        return false;
    // At least the count, the address and the checksum, and exactly count
    // bytes after the count.
    Record bytes;
    const std::size_t size = record_bytes(line.substr(2), bytes);
    if (size < 4 || static_cast<std::size_t>(bytes[0]) != size - 1)
        return false;
    int sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += bytes[i];
    if ((sum & 0xFF) != 0xFF)
        return false;
    const unsigned address = static_cast<unsigned>(bytes[1] << 8 | bytes[2]);
    if (line[1] == '9') {
        into.set_execution_start_address(address);
        return size == 4;
    }
    for (std::size_t i = 3; i + 1 < size; ++i)
        image[(address + (i - 3)) & 0xFFFF] = bytes[i];
    return true;
}

}  // namespace

long srec_read(std::string_view text, srecord::memory& into)
{
    // A program may write one address many times (modules that org back);
    // the library's memory takes each address once, with its last byte.
    std::vector<int> image(0x10000, -1);
    long number = 0;
    for (std::string_view line; next_line(text, line);) {
        ++number;
        if (!read_record(line, image, into))
            return number;
    }
    for (unsigned long a = 0; a < image.size(); ++a)
        if (image[a] >= 0)
            into.set(a, image[a]);
    return 0;
}
