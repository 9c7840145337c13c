// SPDX-License-Identifier: GPL-3.0-or-later
// One line of a program file split into words as sh splits a command:
// blanks separate words; single quotes keep everything up to the next one;
// double quotes keep everything but a backslash before $, `, " or \;
// elsewhere a backslash keeps the character after it. No variables, globs,
// ~ or continued lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// False, with the reason in problem, for an unclosed quote or a backslash
// at the end of the line.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& problem);
