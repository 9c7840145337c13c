// SPDX-License-Identifier: GPL-3.0-or-later
// Which files make a program. A file called .asm6801 in a folder at or
// above a source lists the programs there, one per line, as the arguments
// of asm6801: options and sources, sources relative to that folder. A
// source that no program names is a program of its own.
#pragma once

#include <cstddef>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "frontend/layout.h"
#include "traps/traps.h"

inline constexpr const char* PROGRAM_FILE = ".asm6801";

struct Program {
    engine::Cpu cpu = engine::Cpu::hc11;
    std::vector<std::string> sources;  // normal absolute paths, in order
    std::string program_file;          // empty for a file on its own
    std::size_t line = 0;              // of its program file, from 0
    TrapSwitches traps;                // -Wno-traps, -Wno-NAME
    std::string broken;                // why its line is refused: it is not assembled
    Columns columns;                   // --format-columns, --format-tabs
    // asm6801's words, -I (normal absolute paths) and -D; a file on its
    // own has the words and no more.
    engine::Language language{true, {}, {}};
};

struct ProgramProblem {
    std::size_t line;  // from 0
    std::string message;
    std::vector<std::string> sources;  // the files its line seems to name
};

struct ProgramFile {
    std::string path;
    bool exists = false;
    std::timespec mtime{};
    std::vector<Program> programs;
    std::vector<ProgramProblem> problems;
};

// Reads a program file: each line's words go to asm6801's option parser.
// A program's sources lie under the program file's folder, and within one
// of the roots when any are given: a line naming another file is refused.
ProgramFile read_program_file(const std::string& path, const std::vector<std::string>& roots);

// The program file nearest to a source, searching its folder and those
// above it but none above a workspace folder that holds it, nor above
// $HOME; a source under neither has only its own folder searched, so that
// nobody else's program file in a shared folder above it counts. Empty
// when there is none.
std::string find_program_file(const std::string& source, const std::vector<std::string>& roots,
                              const std::string& home);

// The program files read so far, each read again when its modification
// time has changed or when told that it has.
class ProgramFiles {
public:
    explicit ProgramFiles(const std::vector<std::string>& roots) : roots_(roots) {}
    const ProgramFile& get(const std::string& path);
    void forget(const std::string& path) { files_.erase(path); }
    const std::map<std::string, ProgramFile>& all() const { return files_; }

private:
    const std::vector<std::string>& roots_;  // the workspace folders
    std::map<std::string, ProgramFile> files_;
};

// The program of a source: the first in its program file that names it,
// else the source alone. A refused line that names it is a broken program:
// the source is not assembled on its own with another CPU instead.
Program program_of(const std::string& source, const ProgramFile* file, engine::Cpu fallback);
