// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> temporaries;
std::string work_dir;

// The lists change with the fatal signals blocked, so the handler never sees
// them half changed.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigemptyset(&all);
        for (int s : fatal_signals)
            sigaddset(&all, s);
        sigprocmask(SIG_BLOCK, &all, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    static constexpr int fatal_signals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

private:
    sigset_t before_;
};

// unlink and rmdir are safe in a signal handler; the strings are not
// changed while it can run.
void remove_all_now()
{
    for (const std::string& path : temporaries)
        unlink(path.c_str());
    if (!work_dir.empty())
        rmdir(work_dir.c_str());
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
    std::atexit(remove_temporaries);
    for (int s : SignalsHeld::fatal_signals) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        for (int t : SignalsHeld::fatal_signals)
            sigaddset(&action.sa_mask, t);
        struct sigaction old {};
        // A signal the caller ignores (nohup, a shell's background job) stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(s, &action, nullptr);
    }
}

mode_t creation_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool make_work_dir(std::string& path, std::string& failure)
{
    install_cleanup();
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/asm6801.XXXXXX";
    SignalsHeld held;
    if (mkdtemp(name.data()) == nullptr) {
        failure = "can't create a work directory in " + name.substr(0, name.rfind('/')) + ": " +
                  std::strerror(errno);
        return false;
    }
    work_dir = path = name;
    return true;
}

void remove_later(const std::string& path)
{
    install_cleanup();
    SignalsHeld held;
    temporaries.push_back(path);
}

void forget(const std::string& path)
{
    SignalsHeld held;
    temporaries.erase(std::remove(temporaries.begin(), temporaries.end(), path), temporaries.end());
}

void remove_temporaries()
{
    SignalsHeld held;
    remove_all_now();
    temporaries.clear();
    work_dir.clear();
}

bool begin_output(PendingFile& f, const std::string& target, std::string& failure)
{
    f.target = target;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        f.path = target;
        f.in_place = true;
        return true;
    }
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = dir + "." + base + ".XXXXXX";
    install_cleanup();
    int fd;
    {
        SignalsHeld held;
        fd = mkstemp(name.data());
        if (fd >= 0)
            temporaries.push_back(name);
    }
    if (fd < 0) {
        failure = "can't create " + target + ": " + std::strerror(errno);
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
    if (f.in_place)
        return true;
    if (rename(f.path.c_str(), f.target.c_str()) != 0) {
        failure = "can't write " + f.target + ": " + std::strerror(errno);
        drop_output(f);
        return false;
    }
    forget(f.path);
    return true;
}

void drop_output(PendingFile& f)
{
    if (f.in_place || f.path.empty())
        return;
    unlink(f.path.c_str());
    forget(f.path);
}

void remove_stale(const std::string& target)
{
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
        struct stat to {};
        if (S_ISLNK(st.st_mode) && (stat(target.c_str(), &to) != 0 || !S_ISREG(to.st_mode)))
            return;
        unlink(target.c_str());
    }
}
