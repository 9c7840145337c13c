// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of the programs that read images: the image file or standard
// input, at most 64 MiB, and a symbol file's names.
#pragma once

#include <string>
#include <vector>

#include "disasm/names.h"

// The whole of a file, or of standard input for "-"; false, with "can't
// read ..." or the size refused, when that fails.
bool read_input(const std::string& name, std::string& content, std::string& failure);

// The names of the --map or --noice file at path (none for an empty path);
// its warnings and its error on standard error, after program's name for
// a file that cannot be read. False on an error.
bool load_symbols(const char* program, const std::string& path, std::vector<Symbol>& symbols);
