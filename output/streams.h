// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams a program was started without, told apart from
// /dev/null: writing one fails with EBADF, reading one finds its end, and no
// file the program opens takes its descriptor.
#pragma once

#include <sys/stat.h>

namespace output {

// Holds each of descriptors 0, 1 and 2 that the program was started without
// by the reading end of a pipe of its own with no writer. Called first.
void hold_standard_streams();
// Whether st is that pipe (also reached as /dev/stdin, /dev/stdout and the
// like): no source, no output.
bool is_held_stream(const struct stat& st);

}  // namespace output
