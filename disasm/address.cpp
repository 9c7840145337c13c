// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/address.h"

long parse_address(std::string_view text)
{
    std::string_view digits = text;
    int base = 10;
    if (!digits.empty() && digits[0] == '$')
        digits.remove_prefix(1), base = 16;
    else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2), base = 16;
    if (digits.empty() || digits.size() > 8)
        return -1;
    long value = 0;
    for (const char c : digits) {
        const int d = c >= '0' && c <= '9'                 ? c - '0'
                      : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1;
        if (d < 0)
            return -1;
        value = value * base + d;
    }
    return value > 0xFFFF ? -1 : value;
}
