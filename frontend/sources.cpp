// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sources.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/streams.h"

namespace {

// Reads all of in, the source shown as name; the failing step's message, or "".
std::string read_bounded(int in, const std::string& name, std::string& text)
{
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return "can't read " + name + ": " + std::strerror(errno);
        if (n == 0)
            return "";
        // Tested before appending, so text never grows past the bound; a source of exactly
        // source_bound bytes is still accepted.
        if (text.size() + static_cast<std::size_t>(n) > source_bound)
            return "can't read " + name + ": more than 64 MiB from a source that is not a regular file";
        text.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool stage_sources(const std::vector<std::string>& typed, Staged& staged, std::string& failure)
{
    for (const std::string& name : typed) {
        const std::string shown = name == "-" ? "<stdin>" : name;
        struct stat st {};
        const bool found = (name == "-" ? fstat(STDIN_FILENO, &st) : stat(name.c_str(), &st)) == 0;
        if (found && output::is_held_stream(st)) {
            // A closed standard input, or a name of it.
            failure = "can't read " + shown + ": " + std::strerror(EBADF);
            return false;
        }
        engine::Source source{shown, false, {}};
        // A name that stat cannot find also goes this way, as does a directory, which leaves the
        // error message to the assembler.
        if (name != "-" && (!found || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            source.name = name;
        } else {
            const int in = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) {
                failure = "can't open " + name + ": " + std::strerror(errno);
                return false;
            }
            failure = read_bounded(in, shown, source.text);
            // Standard input was not opened here, so it stays open. The failure text is already
            // built, so close cannot disturb its errno.
            if (in != STDIN_FILENO)
                close(in);
            if (!failure.empty())
                return false;
            // Set even when nothing was read, so an empty pipe still counts as text handed over.
            source.has_text = true;
        }
        staged.engine.push_back(std::move(source));
        staged.sources.push_back({shown, name});
    }
    // The pointers are taken only once the vector is complete: a push_back may move its elements
    // and leave earlier pointers dangling. For the same reason staged.engine must not grow
    // afterwards while they are in use. Both vectors are filled in step, so one index means the
    // same source in each.
    for (std::size_t i = 0; i < staged.engine.size(); ++i)
        if (staged.engine[i].has_text)
            staged.sources[i].text = &staged.engine[i].text;
    return true;
}
