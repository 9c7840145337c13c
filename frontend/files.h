// SPDX-License-Identifier: GPL-3.0-or-later
// Files the front end makes: a private work directory, and outputs that
// appear whole or not at all. When the program ends, normally, by exit()
// from the srecord library or by a signal, whatever is still temporary is
// removed, and so is every output named with remove_unless_written that was
// not written by this run: make must never take an old image for a new one.
#pragma once

#include <string>

// Creates a private directory under $TMPDIR (or /tmp), removed at the end.
bool make_work_dir(std::string& path, std::string& failure);

// Registers a temporary file, removed at the end.
void remove_later(const std::string& path);

// Registers an output: what an earlier run left there is removed at the end
// unless commit_output replaced it. Only a regular file (or a link to one)
// is ever removed: /dev/null stays what it is.
void remove_unless_written(const std::string& target);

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
