// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

// A slot is filled while free of the handler's reach, armed, and then
// either released by its owner or taken by a handler: whoever wins the
// exchange from armed owns the name, so a name is never rewritten or
// dropped while a handler reads it. Slots live in blocks that are never
// freed, linked by atomic pointers, so the handler walks them safely while
// another thread adds a block.
enum State : int { free_slot, filling, armed, taken };

struct Slot {
    std::atomic<int> state{free_slot};
    Removal how = Removal::file;
    char path[PATH_MAX];
};

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<void*>::is_always_lock_free,
              "the signal handler may only use lock-free atomics");

constexpr std::size_t block_slots = 32;
struct Block {
    Slot slots[block_slots];
    std::atomic<Block*> next{nullptr};
};
Block first_block;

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

bool is_regular(const char* path)
{
    struct stat st {};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Takes every armed slot of one kind and removes its file; safe in a
// signal handler.
void take_all(Removal how)
{
    for (Block* b = &first_block; b != nullptr; b = b->next.load(std::memory_order_acquire))
        for (Slot& s : b->slots) {
            if (s.state.load(std::memory_order_acquire) != armed || s.how != how)
                continue;
            int expected = armed;
            if (!s.state.compare_exchange_strong(expected, taken, std::memory_order_acq_rel))
                continue;
            if (how == Removal::file || is_regular(s.path))
                unlink(s.path);
        }
}

void take_everything()
{
    take_all(Removal::file);
    take_all(Removal::output);
}

// Slots taken here are handed back, since the process goes on (exit
// handlers, a long-running caller).
void release_taken()
{
    for (Block* b = &first_block; b != nullptr; b = b->next.load(std::memory_order_acquire))
        for (Slot& s : b->slots) {
            int expected = taken;
            s.state.compare_exchange_strong(expected, free_slot, std::memory_order_acq_rel);
        }
}

extern "C" void on_fatal_signal(int signal)
{
    const int saved = errno;
    take_everything();
    errno = saved;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void at_exit() { remove_remembered(); }

void install()
{
    std::atexit(at_exit);
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    action.sa_mask = fatal_set();
    for (int s : fatal_signals) {
        // A signal the caller ignores (nohup, a shell's background job) stays ignored.
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(s, &action, nullptr);
    }
}

Slot* claim_free_slot()
{
    Block* b = &first_block;
    for (;;) {
        for (Slot& s : b->slots) {
            int expected = free_slot;
            if (s.state.compare_exchange_strong(expected, filling, std::memory_order_acq_rel))
                return &s;
        }
        Block* next = b->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            auto* fresh = new Block;
            if (b->next.compare_exchange_strong(next, fresh, std::memory_order_acq_rel))
                next = fresh;
            else
                delete fresh;  // another thread linked one first: use that
        }
        b = next;
    }
}

}  // namespace

Slot* remember(const std::string& path, Removal how)
{
    static std::once_flag installed;
    std::call_once(installed, install);
    if (path.size() >= PATH_MAX || path.find('\0') != std::string::npos) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    Slot* s = claim_free_slot();
    s->how = how;
    std::memcpy(s->path, path.c_str(), path.size() + 1);
    s->state.store(armed, std::memory_order_release);
    return s;
}

void forget(Slot* slot)
{
    if (slot == nullptr)
        return;
    // Lost to a handler: the process is ending, and the slot stays its.
    int expected = armed;
    slot->state.compare_exchange_strong(expected, free_slot, std::memory_order_acq_rel);
}

void remove_remembered()
{
    take_everything();
    release_taken();
}

SignalsHeld::SignalsHeld()
{
    const sigset_t set = fatal_set();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

namespace {
std::atomic<bool> failing{false};
}  // namespace

bool failing_now() { return failing.load(std::memory_order_acquire); }

void fail_now(const char* program, const char* message)
{
    // The first to fail speaks; another thread that fails too only ends.
    if (failing.exchange(true, std::memory_order_acq_rel)) {
        take_everything();
        _exit(1);
    }
    for (const char* part : {program, ": error: ", message, "\n"})
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0)
            break;
    take_everything();
    _exit(1);
}

void fail_now(const char* program, const std::system_error& e)
{
    char message[160];
    std::snprintf(message, sizeof message, "out of system resources: %s", std::strerror(e.code().value()));
    fail_now(program, message);
}

}  // namespace output
