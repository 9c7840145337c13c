// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sources.h"

#include <cerrno>
#include <string_view>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/files.h"
#include "output/streams.h"

namespace {

// One comment line: its listing line is the first line of pass 2. When no
// listing is kept, "opt nol" then spares the assembler formatting it and the
// pipe carrying it; the user's own "opt l" may still list lines, which are
// dropped.
constexpr std::string_view marker_text = "* asm6801\n";
constexpr std::string_view marker_unlisted = "* asm6801\n opt nol\n";

bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies from in, the source shown as name, to a new file at path; the
// failing step's message, or "".
std::string copy_from(int in, const std::string& name, const std::string& path)
{
    remove_later(path);
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return std::string("can't copy into the work directory: ") + std::strerror(errno);
    std::string problem;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = "can't read " + name + ": " + std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        if (!write_all(out, buf, static_cast<std::size_t>(n))) {
            problem = std::string("can't copy into the work directory: ") + std::strerror(errno);
            break;
        }
    }
    if (close(out) != 0 && problem.empty())
        problem = std::string("can't copy into the work directory: ") + std::strerror(errno);
    return problem;
}

std::string absolute(const std::string& name, const std::string& cwd)
{
    return name.starts_with('/') ? name : cwd + "/" + name;
}

}  // namespace

bool stage_sources(const std::vector<std::string>& typed, const std::string& dir, bool listing,
                   Staged& staged, std::string& failure)
{
    const std::string_view text = listing ? marker_text : marker_unlisted;
    const std::string marker = dir + "/start.asm";
    // Named for removal before it exists: a signal in between leaves nothing.
    remove_later(marker);
    const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || !write_all(fd, text.data(), text.size()) || close(fd) != 0) {
        failure = "can't write into the work directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    staged.names.push_back(marker);

    std::string cwd;
    if (char* here = getcwd(nullptr, 0)) {
        cwd = here;
        free(here);
    }
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::string& name = typed[i];
        struct stat st {};
        if ((name == "-" ? fstat(STDIN_FILENO, &st) : stat(name.c_str(), &st)) == 0 && output::is_held_stream(st)) {
            // A closed standard input, or a name of it.
            failure = "can't read " + (name == "-" ? std::string("<stdin>") : name) + ": " + std::strerror(EBADF);
            return false;
        }
        if (name == "-") {
            const std::string copy = dir + "/source" + std::to_string(i) + ".asm";
            if (std::string problem = copy_from(0, "<stdin>", copy); !problem.empty()) {
                failure = problem;
                return false;
            }
            staged.names.push_back(copy);
            staged.sources.push_back({"<stdin>", copy});
            continue;
        }
        const std::string path = absolute(name, cwd);
        const bool found = stat(name.c_str(), &st) == 0;
        const bool plain = path.find('\n') == std::string::npos && !cwd.empty();
        // What the assembler opens twice by name: regular files, and what it
        // reports itself as unopenable (a directory, a missing file).
        if (plain && (!found || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            staged.names.push_back(path);
            staged.sources.push_back({name, path});
            continue;
        }
        const std::string copy = dir + "/source" + std::to_string(i) + ".asm";
        const int in = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            failure = "can't open " + name + ": " + std::strerror(errno);
            return false;
        }
        std::string problem = copy_from(in, name, copy);
        close(in);
        if (!problem.empty()) {
            failure = problem;
            return false;
        }
        staged.names.push_back(copy);
        staged.sources.push_back({name, copy});
    }
    return true;
}
