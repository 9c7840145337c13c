// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <mutex>
#include <new>

namespace {

// The paths that the end of the run removes, for a signal handler that may
// run on any thread at any moment, also while another thread registers a
// path. So an entry is published whole at the head of its list and never
// changed, moved or freed afterwards; taking a path back only clears its
// flag. A handler walks nothing but complete entries, and unlinks nothing
// but paths this run registered.
struct Entry {
    const char* path;
    const Entry* next;
    mutable std::atomic<bool> live;
};
struct Registry {
    std::atomic<const Entry*> head{nullptr};
};
Registry temporaries;  // newest first: a directory goes after the files made in it
Registry unwritten;    // outputs this run has not written, or not yet kept
static_assert(std::atomic<const Entry*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler reads the registries");
// The pipe that holds the standard streams the program was started without.
struct stat held_pipe {};
bool holding_streams = false;

// The signals that a user, a shell, a timeout or a build tool ends a run
// with, and SIGXFSZ, a file size limit reached; not those a debugger or a
// profiler uses.
constexpr int fatal_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXFSZ};

sigset_t fatal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : fatal_signals)
        sigaddset(&set, s);
    return set;
}

std::string work_dir;  // read by the main thread only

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

// The children running now; 0 marks a free slot. A run has at most three
// at once (the assembler, the symbol run, a second listing).
std::atomic<pid_t> children[8];
std::atomic<int> starting{0};  // spawns under way on other threads
std::atomic<bool> closing{false};  // the cleanup has begun: no new child
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler reads the children");

// Only calls that are safe in a signal handler. A spawn under way on
// another thread is waited for, so that its child is ended too.
void remove_all_now()
{
    closing.store(true);
    const timespec pause{0, 100000};
    while (starting.load() != 0)
        nanosleep(&pause, nullptr);
    for (std::atomic<pid_t>& child : children) {
        const pid_t pid = child.exchange(0);
        if (pid > 0 && kill(pid, SIGKILL) == 0)
            waitpid(pid, nullptr, 0);
    }
    for (const Entry* e = temporaries.head.load(); e != nullptr; e = e->next)
        if (e->live.load() && unlink(e->path) != 0)
            rmdir(e->path);
    for (const Entry* e = unwritten.head.load(); e != nullptr; e = e->next)
        if (e->live.load() && is_regular(e->path))
            unlink(e->path);
}

void forget_all(Registry& list)
{
    for (const Entry* e = list.head.load(); e != nullptr; e = e->next)
        e->live.store(false);
}

void at_exit()
{
    remove_all_now();
    forget_all(temporaries);
    forget_all(unwritten);
}

extern "C" void on_fatal_signal(int signal)
{
    remove_all_now();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void install_cleanup()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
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
    });
}

// The entries are never freed: a handler may be reading one.
void add(Registry& list, const std::string& path)
{
    install_cleanup();
    char* copy = strdup(path.c_str());
    if (copy == nullptr)
        throw std::bad_alloc();
    auto* entry = new Entry{copy, list.head.load(), {true}};
    while (!list.head.compare_exchange_weak(entry->next, entry)) {
    }
}

void erase(Registry& list, const std::string& path)
{
    for (const Entry* e = list.head.load(); e != nullptr; e = e->next)
        if (e->live.load() && path == e->path)
            e->live.store(false);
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
    FatalSignalsHeld held;
    if (mkdtemp(name.data()) == nullptr) {
        failure = "can't create a work directory in " + base + ": " + std::strerror(errno);
        return false;
    }
    work_dir = name;
    add(temporaries, name);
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

// Either the cleanup sees this spawn under way and waits for it, or this
// sees the cleanup begun and spawns nothing: the process is ending.
void child_starting()
{
    install_cleanup();
    ++starting;
    if (closing.load()) {
        --starting;
        for (;;)
            pause();
    }
}

void child_started(pid_t pid)
{
    for (std::atomic<pid_t>& child : children) {
        pid_t free_slot = 0;
        if (pid > 0 && child.compare_exchange_strong(free_slot, pid))
            break;
    }
    --starting;
}

void child_ended(pid_t pid)
{
    for (std::atomic<pid_t>& child : children) {
        pid_t mine = pid;
        child.compare_exchange_strong(mine, 0);
    }
}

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

FatalSignalsHeld::FatalSignalsHeld()
{
    const sigset_t set = fatal_set();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
}

FatalSignalsHeld::~FatalSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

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
        FatalSignalsHeld held;
        fd = mkstemp(name.data());
        if (fd >= 0)
            add(temporaries, name);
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
    FatalSignalsHeld held;
    if (!f.in_place && rename(f.path.c_str(), f.target.c_str()) != 0) {
        failure = "can't write " + f.target + ": " + std::strerror(errno);
        return false;
    }
    erase(temporaries, f.path);
    return true;
}

void keep_output(const PendingFile& f)
{
    FatalSignalsHeld held;
    erase(unwritten, f.target);
}

bool move_output(const std::string& path, PendingFile& f, const std::string& target)
{
    f.target = target;
    f.path = path;
    f.in_place = false;
    if (output_stream(target) >= 0 || written_in_place(target))
        return false;
    FatalSignalsHeld held;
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
