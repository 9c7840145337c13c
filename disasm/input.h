// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of the programs that read images besides the image itself
// (read_file of output/files.h reads that): a symbol file's names.
#pragma once

#include <string>
#include <vector>

#include "disasm/names.h"

// The names of the --map or --noice file at path (none for an empty path);
// its warnings and its error on standard error, after program's name for
// a file that cannot be read. False on an error.
bool load_symbols(const char* program, const std::string& path, std::vector<Symbol>& symbols);
