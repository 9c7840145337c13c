// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sources.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/files.h"
#include "output/streams.h"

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
        if (name != "-" && (!found || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            source.name = name;
        } else {
            const int in = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) {
                failure = "can't open " + name + ": " + std::strerror(errno);
                return false;
            }
            const bool read = read_descriptor(in, shown, source.text, failure);
            if (in != STDIN_FILENO)
                close(in);
            if (!read)
                return false;
            source.has_text = true;
        }
        staged.engine.push_back(std::move(source));
        staged.sources.push_back({shown, name});
    }
    for (std::size_t i = 0; i < staged.engine.size(); ++i)
        if (staged.engine[i].has_text)
            staged.sources[i].text = &staged.engine[i].text;
    return true;
}
