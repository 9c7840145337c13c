// SPDX-License-Identifier: GPL-3.0-or-later
// The one place dis6801 writes a named output.
#pragma once

#include <string>
#include <string_view>

// Puts text at target ("-" is standard output) whole, or leaves nothing
// there; false, with the reason in failure, when that cannot be done.
bool put_output(const std::string& target, std::string_view text, std::string& failure);
