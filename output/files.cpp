// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/bounds.h"

bool read_descriptor(int fd, const std::string& name, std::string& text, std::string& failure)
{
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Read straight into the text, sized for the whole file and one byte
    // more, so that the read that finds the end needs no growing.
    std::size_t used = 0;
    text.resize(regular && st.st_size > 0 ? std::min(static_cast<std::size_t>(st.st_size), INPUT_BOUND) + 1
                                          : std::size_t{1} << 16);
    for (;;) {
        if (used == text.size())
            text.resize(std::min(text.size() * 2, INPUT_BOUND + 1));
        const ssize_t n = read(fd, text.data() + used, text.size() - used);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            text.clear();
            failure = "can't read " + name + ": " + std::strerror(errno);
            return false;
        }
        used += static_cast<std::size_t>(n);
        if (used > INPUT_BOUND) {
            text.clear();
            failure = "can't read " + name + ": more than 64 MiB" +
                      (regular ? "" : " from a source that is not a regular file");
            return false;
        }
    }
    text.resize(used);
    return true;
}

bool read_file(const std::string& path, std::string& text, std::string& failure)
{
    if (path == "-")
        return read_descriptor(STDIN_FILENO, "standard input", text, failure);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failure = "can't read " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = read_descriptor(fd, path, text, failure);
    close(fd);
    return ok;
}
