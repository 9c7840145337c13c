// SPDX-License-Identifier: GPL-3.0-or-later
// An address as dis6801's options and info files write it.
#pragma once

#include <string_view>

// $HHHH, 0xHHHH or decimal; -1 when the text is none or above $FFFF.
long parse_address(std::string_view text);
