// SPDX-License-Identifier: GPL-3.0-or-later
// The driver of the in-process fuzz targets: built by afl-clang-fast++, a
// target runs in AFL++'s persistent mode on one FILE, read anew at each turn
// (so that a file replayed by fuzz/run.sh runs as AFL ran it); otherwise it
// checks every FILE once.
#pragma once

#include <cstdio>
#include <string>

#ifndef __AFL_LOOP
// Without AFL, each file once.
#define __AFL_LOOP(n) (next_file < argc)
#endif

namespace fuzz {

inline bool read_whole(const char* path, std::string& input)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    input.clear();
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        input.append(buffer, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// The target's main: run_one on each input; status 2 for a usage error or
// a file that cannot be read.
inline int persistent_main(int argc, char** argv, const char* name, void (*run_one)(const std::string&))
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", name);
        return 2;
    }
    int next_file = 1;
    std::string input;
    while (__AFL_LOOP(10000)) {
        const char* path = argv[next_file < argc ? next_file++ : 1];
        if (!read_whole(path, input)) {
            std::fprintf(stderr, "%s: cannot read %s\n", name, path);
            return 2;
        }
        run_one(input);
    }
    return 0;
}

}  // namespace fuzz
