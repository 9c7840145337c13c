// SPDX-License-Identifier: GPL-3.0-or-later
// Files the front end makes: a private work directory, and outputs that
// appear whole or not at all. Whatever is still temporary when the program
// ends (normally, by exit() from the srecord library, or by a signal) is
// removed.
#pragma once

#include <string>

// Creates a private directory under $TMPDIR (or /tmp); it and every file
// named with remove_later are removed when the program ends.
bool make_work_dir(std::string& path, std::string& failure);

// Registers a temporary file for removal at the end; forget stops that.
void remove_later(const std::string& path);
void forget(const std::string& path);
// Removes every registered file and the work directory now.
void remove_temporaries();

// An output is written at path, a temporary name beside the target, and
// renamed over the target by commit. A target that exists and is no regular
// file (/dev/null, a FIFO, a terminal) is written in place.
struct PendingFile {
    std::string target;
    std::string path;
    bool in_place = false;
};
bool begin_output(PendingFile& f, const std::string& target, std::string& failure);
bool commit_output(PendingFile& f, std::string& failure);
void drop_output(PendingFile& f);

// Removes what an earlier run left at target when it is a regular file, so
// that a failed run never leaves a stale result that make takes as new.
void remove_stale(const std::string& target);
