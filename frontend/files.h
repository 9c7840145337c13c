// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files read and written by name or descriptor.
#pragma once

#include <string>
#include <string_view>

// The whole file; false, with the reason in failure, when it cannot be read.
bool read_file(const std::string& path, std::string& text, std::string& failure);
// Writes all of text to the descriptor fd; false, with errno set, when that fails.
bool write_all(int fd, std::string_view text);
