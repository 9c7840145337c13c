// SPDX-License-Identifier: GPL-3.0-or-later
// How a command writes its outputs, in one place. "-" is standard output;
// a name that resolves to a standard stream is written through that stream,
// never replaced or removed; a device or FIFO is written in place; a regular
// file, or a name not there yet, gets a temporary beside it, written through
// the descriptor that made it and renamed over the name when the command
// succeeds. Temporaries are named DIR/.asm6801.XXXXXX (six random
// characters), so that any name a directory can hold works as an output.
//
// A command first claims the names it will write: until it keeps them, an
// old file there, or a new one put in place, is removed when the command
// fails (at exit, or by remove_remembered) or a fatal signal ends it, so
// that make never takes a stale or partial output for a whole one.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "output/cleanup.h"

namespace output {

// Writes all of bytes to the descriptor fd, again after an interruption;
// false, with errno set, when that fails.
bool write_all(int fd, std::string_view bytes);

// An output's name in messages: "-" is standard output.
std::string display_name(const std::string& target);
// The standard stream that target is written through ("-", /dev/stdout, the
// file or pipe that standard input, output or error is), or -1.
int stream_of(const std::string& target);
// Whether target exists and is neither a regular file nor a directory.
bool in_place(const std::string& target);
// Whether several outputs may name target: written in place, not a stream.
bool shared(const std::string& target);
// Whether a and b both name one regular file that exists.
bool same_file(const std::string& a, const std::string& b);

// Registers targets as the outputs of this command (see above), all or
// none of them. Streams and devices are never removed, so they are not
// registered; nor are empty names.
void claim(std::span<const std::string> targets);

enum class Kind : unsigned char { stream, device, file };

struct File {
    std::string target;
    Kind kind = Kind::file;
    int fd = -1;            // the stream, the device, or the temporary
    std::string temporary;  // its name, for Kind::file
    Slot* slot = nullptr;   // the temporary's registration
    std::string pending;    // bytes not yet written; all of a stream's
    int error = 0;          // the first failed write's errno

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // An output not committed: its temporary goes.
    ~File();
};

// Opens f for target; false, with the message in failure.
bool open(File& f, const std::string& target, std::string& failure);
// Appends bytes; a failure is kept for commit to report.
void write(File& f, std::string_view bytes);

// Puts the outputs in place, all or none of this command's: each written in
// full and closed, then every old output this command claimed removed, then
// the temporaries renamed into place, the streams last; then they are kept.
// False, with the message in failure, at the first step that fails.
bool commit(std::span<File* const> files, std::string& failure);

}  // namespace output
