// SPDX-License-Identifier: GPL-3.0-or-later
// Files the front end makes: a private work directory, and outputs that
// appear whole or not at all. When the program ends, normally, by exit()
// from the srecord library or by a signal, whatever is still temporary is
// removed, and so is every output named with remove_unless_kept that this
// run did not keep: make must never take an old image for a new one, nor
// the half of a failed run's outputs for a whole.
#pragma once

#include <string>
#include <string_view>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <utility>

// Creates a private directory under $TMPDIR (or /tmp), removed at the end.
bool make_work_dir(std::string& path, std::string& failure);

// Registers a temporary file, or an empty directory for the files
// registered after it, removed at the end.
void remove_later(const std::string& path);

// The fatal signals held on the calling thread while it lives: the main
// thread makes a file and registers it for removal so, as one step. The
// removal itself is safe on any thread.
class FatalSignalsHeld {
public:
    FatalSignalsHeld();
    ~FatalSignalsHeld();
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// A thread that never takes the fatal signals: it starts with them held, as
// a new thread inherits the mask, so no moment is left before it holds them.
template <class... Args>
std::thread signal_free_thread(Args&&... args)
{
    FatalSignalsHeld held;
    return std::thread(std::forward<Args>(args)...);
}

// A child process this run waits for: a fatal signal ends it first, so that
// it writes no file after the cleanup. The spawn stands between
// child_starting and child_started (pid 0: it failed), with the fatal
// signals held, so that a signal taken by another thread meanwhile waits
// for its number; child_ended comes once the child has ended and before it
// is reaped, so that the number cannot have been reused.
void child_starting();
void child_started(pid_t pid);
void child_ended(pid_t pid);

// Registers an output: what an earlier run left there, or what this run put
// in place there, is removed at the end (also by a fatal signal) unless
// keep_output kept it. Only a regular file (or a link to one) is ever
// removed: /dev/null stays what it is, and so does an output that is a
// standard stream.
void remove_unless_kept(const std::string& target);

// Holds each of descriptors 0, 1 and 2 that the program was started without,
// so that no file it opens takes one of them; writing it fails as on the
// closed descriptor. Called first.
void hold_standard_streams();
// Whether st is what holds a closed standard stream (also reached as
// /dev/stdin, /dev/stdout and the like): no source, no output.
bool is_held_stream(const struct stat& st);

// An output's name in messages: "-" is standard output.
std::string output_name(const std::string& target);
// The standard stream that an output named target is written through ("-",
// /dev/stdout, the file or pipe that standard input, output or error is), or
// -1.
int output_stream(const std::string& target);
// Whether several outputs may name target: a device or FIFO that is written
// in place (/dev/null), not a standard stream.
bool shared_output(const std::string& target);

// An output is written at path, a temporary name beside the target, and
// renamed over the target by commit. A target that exists and is no regular
// file (/dev/null, a FIFO, a terminal) is written in place. An output to a
// standard stream (see output_stream) is written in the work directory and
// copied to the stream by commit, at the stream's offset.
struct PendingFile {
    std::string target;
    std::string path;
    bool in_place = false;
    int stream = -1;      // the descriptor of a standard stream
    bool placed = false;  // moved into place by move_output: nothing to commit
};
bool begin_output(PendingFile& f, const std::string& target, std::string& failure);
bool commit_output(PendingFile& f, std::string& failure);
// Keeps an output put in place, which is otherwise removed at the end.
void keep_output(const PendingFile& f);
// Renames path, a file written in full in the work directory, over the
// target, a regular file or none, as commit_output does; false, with
// nothing changed, when that cannot be done (another file system, a target
// that is a stream, a device or a directory), and the output must be
// written by begin_output and commit_output instead.
bool move_output(const std::string& path, PendingFile& f, const std::string& target);
// begin_output, then text written in full to f.path.
bool write_output(PendingFile& f, const std::string& target, std::string_view text, std::string& failure);

// The whole file; false, with the reason in failure, when it cannot be read.
bool read_file(const std::string& path, std::string& text, std::string& failure);
// Creates or empties the file at path and writes text to it; false, with
// errno set, when that fails.
bool write_whole(const std::string& path, std::string_view text);
// Writes all of text to the descriptor fd; false, with errno set, when that fails.
bool write_all(int fd, std::string_view text);
