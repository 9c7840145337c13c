// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/files.h"

namespace {

// No image of 64 KiB, nor a symbol file of its names, comes near this in
// any format; a larger input is refused before it fills the memory.
constexpr std::size_t INPUT_LIMIT = 64u << 20;

std::string too_large(const std::string& name)
{
    return (name == "-" ? std::string("standard input") : name) + " is larger than 64 MiB: no image or symbol file";
}

}  // namespace

// The whole of a file or of standard input; false, with "can't read ...",
// when that fails.
bool read_input(const std::string& name, std::string& content, std::string& failure)
{
    if (name != "-") {
        struct stat st {};
        if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > INPUT_LIMIT) {
            failure = too_large(name);
            return false;
        }
        return read_file(name, content, failure);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = std::string("can't read standard input: ") + std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > INPUT_LIMIT) {
            failure = too_large(name);
            return false;
        }
    }
}

// The symbol file's names; its warnings on standard error.
bool load_symbols(const char* program, const std::string& path, std::vector<Symbol>& symbols)
{
    if (path.empty())
        return true;
    std::string text;
    std::string failure;
    if (!read_input(path, text, failure)) {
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
