// SPDX-License-Identifier: GPL-3.0-or-later
// The most bytes any program of the toolchain keeps of one input it cannot
// read again (a pipe, a device, standard input, a message): no program of
// 64 KiB, its source or its image in any format, comes near it, and a
// larger input is refused before it fills the memory.
#pragma once

#include <cstddef>

inline constexpr std::size_t INPUT_BOUND = std::size_t{64} << 20;
