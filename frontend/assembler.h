// SPDX-License-Identifier: GPL-3.0-or-later
// Running asm68hc11 or asm6301 as a child process and reading what it prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The assembler named program, from the directory this program was started
// from, so that a build tree and an installed prefix both work.
std::string assembler_path(const char* argv0, const char* program);

struct ChildEnd {
    bool exited = false;  // ended by exit(): status holds its status
    int status = 0;
    int signal = 0;       // else the signal that ended it
};

// Runs program with args (argument 0 excluded) in dir, standard input from
// the descriptor input (/dev/null when it is -1; the caller keeps it and
// closes it) and standard error to the file err_path; calls
// lines_fn(context, lines) with its standard output as it comes, in pieces
// of whole lines, each with its newline (but the last of a run cut short in
// the middle of a line). False, with the reason in failure, when it could
// not be started.
bool run_assembler(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                   const std::string& err_path, void (*lines_fn)(void*, std::string_view), void* context,
                   ChildEnd& end, std::string& failure, int input = -1);
