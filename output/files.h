// SPDX-License-Identifier: GPL-3.0-or-later
// Whole inputs read into memory, every one bounded: no input of the
// toolchain comes near INPUT_BOUND, and a device that never ends
// (/dev/zero, `yes`) must not fill the memory.
#pragma once

#include <string>

// The whole of the file at path, or of standard input for "-"; false, with
// "can't read NAME: REASON" in failure, when it cannot be read or holds more
// than INPUT_BOUND bytes.
bool read_file(const std::string& path, std::string& text, std::string& failure);
// The same from the open descriptor fd, the input shown as name.
bool read_descriptor(int fd, const std::string& name, std::string& text, std::string& failure);
