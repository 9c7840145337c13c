// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files read by name.
#pragma once

#include <string>
#include <string_view>

// The whole file; false, with the reason in failure, when it cannot be read.
bool read_file(const std::string& path, std::string& text, std::string& failure);
