// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/streams.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace output {

namespace {
struct stat held_pipe {};
bool holding_streams = false;
}  // namespace

void hold_standard_streams()
{
    int ends[2] = {-1, -1};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower descriptors are open, so the reading end takes the
        // first closed one.
        if (!holding_streams) {
            if (pipe(ends) != 0 || ends[0] != fd || close(ends[1]) != 0 || fstat(fd, &held_pipe) != 0)
                std::_Exit(1);
            holding_streams = true;
        } else if (dup2(ends[0], fd) != fd) {
            std::_Exit(1);
        }
    }
}

bool is_held_stream(const struct stat& st)
{
    return holding_streams && st.st_dev == held_pipe.st_dev && st.st_ino == held_pipe.st_ino;
}

}  // namespace output
