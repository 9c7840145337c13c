// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/input.h"

#include <cstdio>

#include "output/files.h"

bool load_symbols(const char* program, const std::string& path, std::vector<Symbol>& symbols)
{
    if (path.empty())
        return true;
    std::string text;
    std::string failure;
    if (!read_file(path, text, failure)) {
        std::fprintf(stderr, "%s: %s\n", program, failure.c_str());
        return false;
    }
    std::vector<std::string> warnings;
    const long bad = read_symbols(text, symbols, warnings, failure);
    for (const std::string& w : warnings) {
        const std::size_t colon = w.find(':');
        std::fprintf(stderr, "%s:%s: warning:%s\n", path.c_str(), w.substr(0, colon).c_str(),
                     w.substr(colon + 1).c_str());
    }
    if (bad != 0)
        std::fprintf(stderr, "%s:%ld: error: %s\n", path.c_str(), bad, failure.c_str());
    return bad == 0;
}
