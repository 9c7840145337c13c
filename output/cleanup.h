// SPDX-License-Identifier: GPL-3.0-or-later
// Files a run removes when it ends without keeping them: at exit, by a call,
// or by a fatal signal on any thread. The handler reads only slots that no
// other thread will write or free while it runs, so it never unlinks a name
// half written or taken from freed memory.
#pragma once

#include <csignal>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace output {

enum class Removal : unsigned char {
    file,    // a temporary: always removed
    output,  // an output not kept: removed if it is a regular file (or a link to one)
};

struct Slot;

// Registers path; null, with errno set, when the name is too long to hold.
// The first call installs the handlers of the fatal signals and of exit.
Slot* remember(const std::string& path, Removal how);
// Unregisters without removing: the run keeps the file, or it is gone.
void forget(Slot* slot);
// Removes and unregisters everything registered, as a failed run ends.
void remove_remembered();

// Blocks the fatal signals on the calling thread while it lives, so that a
// file made and registered in two steps is never left between them.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Ends the process from any thread as a failed run ends: "PROGRAM: error:
// MESSAGE" on standard error, everything registered removed, status 1.
// Only calls that are safe where memory or threads have run out.
[[noreturn]] void fail_now(const char* program, const char* message);
// Whether fail_now has begun on some thread: the others say nothing more.
bool failing_now();
// fail_now for a failure to allocate memory or to start a thread.
[[noreturn]] void fail_now(const char* program, const std::system_error& e);

// Runs body; memory or threads that run out end the process by fail_now,
// on whichever thread they ran out.
template <class Body>
void or_fail_now(const char* program, Body&& body)
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        fail_now(program, "out of memory");
    } catch (const std::system_error& e) {
        fail_now(program, e);
    }
}

}  // namespace output
