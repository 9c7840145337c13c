// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> temporaries;
std::vector<std::string> unwritten;  // outputs this run has not written, or not yet kept
std::string work_dir;
// The pipe that holds the standard streams the program was started without.
struct stat held_pipe {};
bool holding_streams = false;

// The signals that a user, a shell, a timeout or a build tool ends a run
// with, and SIGXFSZ, a file size limit reached; not those a debugger or a
// profiler uses.
constexpr int fatal_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXFSZ};

// The lists change with the fatal signals blocked, so the handler never sees
// them half changed.
sigset_t fatal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : fatal_signals)
        sigaddset(&set, s);
    return set;
}

class SignalsHeld {
public:
    SignalsHeld()
    {
        const sigset_t set = fatal_set();
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

bool is_regular(const char* path)
{
    struct stat st {};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether an output named target is written in place: it exists and is no
// regular file (/dev/null, a FIFO, a terminal).
bool written_in_place(const std::string& target)
{
    struct stat st {};
    return stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Only calls that are safe in a signal handler; the strings are not changed
// while it can run.
void remove_all_now()
{
    // Last in, first out: a directory goes after the files made in it.
    for (auto path = temporaries.rbegin(); path != temporaries.rend(); ++path)
        if (unlink(path->c_str()) != 0)
            rmdir(path->c_str());
    if (!work_dir.empty())
        rmdir(work_dir.c_str());
    for (const std::string& path : unwritten)
        if (is_regular(path.c_str()))
            unlink(path.c_str());
}

void at_exit()
{
    SignalsHeld held;
    remove_all_now();
    temporaries.clear();
    unwritten.clear();
    work_dir.clear();
}

extern "C" void on_fatal_signal(int signal)
{
    remove_all_now();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void install_cleanup()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit(at_exit);
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for (int s : fatal_signals)
        sigaddset(&action.sa_mask, s);
    for (int s : fatal_signals) {
        // A signal the caller ignores (nohup, a shell's background job) stays ignored.
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(s, &action, nullptr);
    }
}

void add(std::vector<std::string>& list, const std::string& path)
{
    install_cleanup();
    SignalsHeld held;
    list.push_back(path);
}

void erase(std::vector<std::string>& list, const std::string& path)
{
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

mode_t creation_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// A device that is a standard stream (/dev/null, a terminal) is written in
// place like any device, and may take several outputs.
int output_stream(const std::string& target)
{
    if (target == "-")
        return STDOUT_FILENO;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0 || S_ISCHR(st.st_mode))
        return -1;
    // Standard input too: /dev/stdin is a name of the file it reads.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        struct stat s {};
        if (fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino)
            return fd;
    }
    return -1;
}

bool make_work_dir(std::string& path, std::string& failure)
{
    install_cleanup();
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    std::string name = base + "/asm6801.XXXXXX";
    SignalsHeld held;
    if (mkdtemp(name.data()) == nullptr) {
        failure = "can't create a work directory in " + base + ": " + std::strerror(errno);
        return false;
    }
    work_dir = name;
    // The assembler runs in the directory, so its files are named from the root.
    if (name[0] != '/') {
        char* absolute = realpath(name.c_str(), nullptr);
        if (absolute == nullptr) {
            failure = "can't find the work directory " + name + ": " + std::strerror(errno);
            return false;
        }
        work_dir = name = absolute;
        std::free(absolute);
    }
    path = name;
    return true;
}

void remove_later(const std::string& path) { add(temporaries, path); }

void remove_unless_kept(const std::string& target)
{
    if (output_stream(target) < 0 && !written_in_place(target))
        add(unwritten, target);
}

void hold_standard_streams()
{
    int ends[2] = {-1, -1};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // fd holds the reading end of a pipe of the run's own with no
        // writer: writing fails with EBADF, reading finds the end at once,
        // and is_held_stream tells it from any file. The lower descriptors
        // are open, so the reading end takes the first closed one.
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

std::string output_name(const std::string& target) { return target == "-" ? "standard output" : target; }

bool shared_output(const std::string& target) { return output_stream(target) < 0 && written_in_place(target); }

void hold_fatal_signals()
{
    const sigset_t set = fatal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool begin_output(PendingFile& f, const std::string& target, std::string& failure)
{
    f.target = target;
    f.stream = output_stream(target);
    struct stat st {};
    if ((f.stream >= 0 ? fstat(f.stream, &st) : stat(target.c_str(), &st)) == 0 && is_held_stream(st)) {
        failure = "can't write " + output_name(target) + ": " + std::strerror(EBADF);
        return false;
    }
    if (f.stream < 0 && written_in_place(target)) {
        f.path = target;
        f.in_place = true;
        return true;
    }
    // A stream's output is made in the work directory, then copied to it.
    const std::size_t slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = f.stream >= 0 ? work_dir + "/output.XXXXXX"
                                     : target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
    install_cleanup();
    int fd;
    {
        SignalsHeld held;
        fd = mkstemp(name.data());
        if (fd >= 0)
            temporaries.push_back(name);
    }
    if (fd < 0) {
        failure = "can't create " + output_name(target) + ": " + std::strerror(errno);
        return false;
    }
    fchmod(fd, creation_mode());
    close(fd);
    f.path = name;
    f.in_place = false;
    return true;
}

bool commit_output(PendingFile& f, std::string& failure)
{
    if (f.stream >= 0) {
        std::string text;
        if (!read_file(f.path, text, failure))
            return false;
        if (!write_all(f.stream, text)) {
            failure = "can't write " + output_name(f.target) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    SignalsHeld held;
    if (!f.in_place && rename(f.path.c_str(), f.target.c_str()) != 0) {
        failure = "can't write " + f.target + ": " + std::strerror(errno);
        return false;
    }
    erase(temporaries, f.path);
    return true;
}

void keep_output(const PendingFile& f)
{
    SignalsHeld held;
    erase(unwritten, f.target);
}

bool move_output(const std::string& path, PendingFile& f, const std::string& target)
{
    f.target = target;
    f.path = path;
    f.in_place = false;
    if (output_stream(target) >= 0 || written_in_place(target))
        return false;
    SignalsHeld held;
    if (rename(path.c_str(), target.c_str()) != 0)
        return false;
    erase(temporaries, path);
    f.placed = true;
    return true;
}

bool write_output(PendingFile& f, const std::string& target, std::string_view text, std::string& failure)
{
    if (!begin_output(f, target, failure))
        return false;
    if (!write_whole(f.path, text)) {
        failure = "can't write " + output_name(target) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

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

bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool write_whole(const std::string& path, std::string_view text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = write_all(fd, text);
    const bool closed = close(fd) == 0;
    return written && closed;
}
