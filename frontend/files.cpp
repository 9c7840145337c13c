// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool read_file(const std::string& path, std::string& text, std::string& failure)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    struct stat st {};
    // Read straight into the text, sized for the whole file and one byte
    // more, so that the read that finds the end needs no growing.
    std::size_t used = 0;
    text.resize(ok && fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16);
    while (ok) {
        if (used == text.size())
            text.resize(text.size() * 2);
        const ssize_t n = read(fd, text.data() + used, text.size() - used);
        if (n == 0)
            break;
        if (n > 0)
            used += static_cast<std::size_t>(n);
        else
            ok = errno == EINTR;
    }
    text.resize(used);
    if (!ok)
        failure = "can't read " + path + ": " + std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return ok;
}
