// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/assembler.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "output/cleanup.h"

extern char** environ;

namespace {

// Large reads, passed on up to their last newline; a line longer than the
// buffer grows it.
void read_lines(int fd, void (*lines_fn)(void*, std::string_view), void* context)
{
    // Not cleared first: only what read wrote is ever looked at.
    std::size_t size = 1 << 20;
    auto buf = std::make_unique_for_overwrite<char[]>(size);
    std::size_t used = 0;
    for (;;) {
        if (used == size) {
            auto larger = std::make_unique_for_overwrite<char[]>(2 * size);
            std::memcpy(larger.get(), buf.get(), used);
            buf = std::move(larger);
            size *= 2;
        }
        const ssize_t n = read(fd, buf.get() + used, size - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const std::size_t end = used + static_cast<std::size_t>(n);
        // What was kept from before holds no newline: look in what came.
        const void* last = memrchr(buf.get() + used, '\n', end - used);
        used = end;
        if (last == nullptr)
            continue;
        const std::size_t whole = static_cast<std::size_t>(static_cast<const char*>(last) - buf.get()) + 1;
        lines_fn(context, std::string_view(buf.get(), whole));
        used = end - whole;
        std::memmove(buf.get(), buf.get() + whole, used);
    }
    // A run cut short can end without a newline.
    if (used > 0)
        lines_fn(context, std::string_view(buf.get(), used));
}

}  // namespace

std::string assembler_path(const char* argv0, const char* program)
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir;
    if (n > 0) {
        dir.assign(self, static_cast<std::size_t>(n));
    } else if (std::strchr(argv0, '/') != nullptr) {
        dir = argv0;
    } else {
        return program;  // found on PATH, like this program itself
    }
    return dir.substr(0, dir.rfind('/') + 1) + program;
}

bool run_assembler(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                   const std::string& err_path, void (*lines_fn)(void*, std::string_view), void* context,
                   ChildEnd& end, std::string& failure, int input)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        failure = std::string("can't make a pipe: ") + std::strerror(errno);
        return false;
    }
    // A larger pipe lets the assembler write its listing with fewer waits.
    fcntl(out[0], F_SETPIPE_SZ, 1 << 20);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The child starts with no signal blocked, whatever the calling thread
    // holds back: an interrupt must end it too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int spawned;
    {
        output::SignalsHeld held;
        output::child_starting();
        spawned = program.find('/') == std::string::npos
                      ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                      : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        output::child_started(spawned == 0 ? pid : 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        failure = "can't run " + program + ": " + std::strerror(spawned);
        return false;
    }

    read_lines(out[0], lines_fn, context);
    close(out[0]);
    // Waited for without reaping it first, so that no cleanup can kill
    // another process that takes its number.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    output::child_ended(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            failure = "lost " + program + ": " + std::strerror(errno);
            return false;
        }
    }
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
}
