// SPDX-License-Identifier: GPL-3.0-or-later
// The assembler's object file read back into memory, for the srecord
// library's writers.
#pragma once

#include <string_view>

#include <srecord/memory.h>

// Stores the data bytes of every S1 record of text at their addresses; the
// 16-bit address space wraps, as the location counter does; an S9 record's
// address becomes the start address, as srec_cat takes it. Returns 0, or the
// number of the first line that is not a well-formed S1 or S9 record with a
// matching checksum.
long srec_read(std::string_view text, srecord::memory& into);
