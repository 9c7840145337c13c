// SPDX-License-Identifier: GPL-3.0-or-later
// The front end's private work directory and the files it makes there, all
// removed when the run ends, also by a fatal signal (see output/cleanup.h).
#pragma once

#include <string>
#include <string_view>

// Creates a private directory under $TMPDIR (or /tmp), removed at the end.
bool make_work_dir(std::string& path, std::string& failure);

// Registers a temporary file, or an empty directory, removed at the end.
void remove_later(const std::string& path);
void remove_dir_later(const std::string& path);

// The whole file; false, with the reason in failure, when it cannot be read.
bool read_file(const std::string& path, std::string& text, std::string& failure);
// Creates or empties the file at path and writes text to it; false, with
// errno set, when that fails.
bool write_whole(const std::string& path, std::string_view text);
// Writes all of text to the descriptor fd; false, with errno set, when that fails.
bool write_all(int fd, std::string_view text);
