// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/srec_read.h"

#include <vector>

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of a record after its type: count, address, data, checksum.
bool record_bytes(std::string_view hex, std::vector<int>& bytes)
{
    bytes.clear();
    if (hex.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]);
        const int lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(hi << 4 | lo);
    }
    return true;
}

bool read_record(std::string_view line, srecord::memory& into, std::vector<int>& bytes)
{
    if (line.size() < 2 || line[0] != 'S' || (line[1] != '1' && line[1] != '9'))
        return false;
    // count, two address bytes, checksum: at least 4 bytes, and exactly count after the count.
    if (!record_bytes(line.substr(2), bytes) || bytes.size() < 4 ||
        static_cast<std::size_t>(bytes[0]) != bytes.size() - 1)
        return false;
    int sum = 0;
    for (int b : bytes)
        sum += b;
    if ((sum & 0xFF) != 0xFF)
        return false;
    const unsigned address = static_cast<unsigned>(bytes[1] << 8 | bytes[2]);
    if (line[1] == '9') {
        into.set_execution_start_address(address);
        return bytes.size() == 4;
    }
    for (std::size_t i = 3; i + 1 < bytes.size(); ++i)
        into.set((address + (i - 3)) & 0xFFFF, bytes[i]);
    return true;
}

}  // namespace

long srec_read(std::string_view text, srecord::memory& into)
{
    std::vector<int> bytes;
    long number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!read_record(line, into, bytes))
            return number;
    }
    return 0;
}
