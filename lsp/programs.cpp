// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/programs.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/options.h"
#include "lsp/uri.h"
#include "lsp/words.h"

namespace {

// A program file is a few lines; a larger one is no program file, and is
// not read.
constexpr off_t MAX_PROGRAM_FILE = 1 << 20;

bool modified_at(const std::string& path, std::timespec& mtime)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_PROGRAM_FILE)
        return false;
    mtime = st.st_mtim;
    return true;
}

bool same_time(const std::timespec& a, const std::timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// asm6801's parser looks at the files a command names (is a source also an
// output?), relative to the working folder: it runs in the program file's.
Action parse_in(const std::string& folder, std::vector<std::string> words, Options& options, std::string& problem)
{
    words.insert(words.begin(), "asm6801");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int here = open(".", O_RDONLY);
    const bool moved = here >= 0 && chdir(folder.c_str()) == 0;
    const Action action = parse_options(static_cast<int>(words.size()), argv.data(), options, problem);
    if (moved && fchdir(here) != 0)
        problem = problem.empty() ? "cannot return to the server's folder" : problem;
    if (here >= 0)
        close(here);
    return action;
}

// The first source outside the program file's folder or the roots, or
// empty when all are inside.
std::string outside(const std::vector<std::string>& sources, const std::string& folder,
                    const std::vector<std::string>& roots)
{
    for (const std::string& source : sources)
        if (!within_any(source, {folder}) || !within_any(source, roots))
            return source;
    return {};
}

// The words of a refused line that name regular files there: what its
// program would have been made of, as far as the line can still tell.
std::vector<std::string> named_files(const std::vector<std::string>& words, const std::string& folder)
{
    std::vector<std::string> files;
    for (const std::string& word : words) {
        struct stat st {};
        const std::string path = normal_path(word, folder);
        if (!word.starts_with('-') && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files.push_back(path);
    }
    return files;
}

void read_line(ProgramFile& file, const std::string& folder, const std::vector<std::string>& roots, std::size_t n,
               const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#')
        return;
    std::vector<std::string> words;
    std::string problem;
    if (!split_words(text.back() == '\r' ? text.substr(0, text.size() - 1) : text, words, problem)) {
        file.problems.push_back({n, problem, {}});
        return;
    }
    Options options;
    const Action action = parse_in(folder, words, options, problem);
    if (std::find(words.begin(), words.end(), "--help") != words.end() || action == Action::help)
        problem = "--help has no place in a program";
    else if (std::find(words.begin(), words.end(), "--version") != words.end() || action == Action::version)
        problem = "--version has no place in a program";
    else if (action == Action::format)
        problem = "--format has no place in a program (--format-columns and --format-tabs have)";
    else if (std::find(options.sources.begin(), options.sources.end(), "-") != options.sources.end())
        problem = "standard input ('-') cannot be a source of a program here";
    if (!problem.empty() || action == Action::usage_error) {
        file.problems.push_back({n, problem.empty() ? "bad options" : problem, named_files(words, folder)});
        return;
    }
    Program program;
    program.cpu = options.cpu;
    program.program_file = file.path;
    program.line = n;
    program.traps = options.traps;
    program.columns = options.columns;
    program.language = options.language;
    for (std::string& dir : program.language.include_dirs)
        dir = normal_path(dir, folder);
    for (const std::string& source : options.sources)
        program.sources.push_back(normal_path(source, folder));
    if (const std::string bad = outside(program.sources, folder, roots); !bad.empty()) {
        file.problems.push_back({n,
                                 "'" + bad + "' lies outside the program file's folder" +
                                     (roots.empty() ? "" : " or the workspace") + ": it is no source here",
                                 {}});
        return;
    }
    file.programs.push_back(std::move(program));
}

}  // namespace

ProgramFile read_program_file(const std::string& path, const std::vector<std::string>& roots)
{
    ProgramFile file;
    file.path = path;
    if (!modified_at(path, file.mtime))
        return file;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return file;
    file.exists = true;
    const std::string folder = folder_of(path);
    std::string text;
    for (std::size_t n = 0; std::getline(in, text); ++n)
        read_line(file, folder, roots, n, text);
    return file;
}

std::string find_program_file(const std::string& source, const std::vector<std::string>& roots, const std::string& home)
{
    std::string top = "/";
    for (const std::string& root : roots)
        if (within(source, root) && root.size() > top.size())
            top = root;
    if (top == "/" && !home.empty() && home != "/" && within(source, home))
        top = home;
    if (top == "/")
        top = folder_of(source);
    for (std::string folder = folder_of(source);; folder = folder_of(folder)) {
        const std::string candidate = folder == "/" ? std::string("/") + PROGRAM_FILE : folder + "/" + PROGRAM_FILE;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return candidate;
        if (folder == top || folder == "/")
            return {};
    }
}

const ProgramFile& ProgramFiles::get(const std::string& path)
{
    const auto found = files_.find(path);
    std::timespec now{};
    const bool exists = modified_at(path, now);
    if (found != files_.end() && found->second.exists == exists && (!exists || same_time(now, found->second.mtime)))
        return found->second;
    return files_[path] = read_program_file(path, roots_);
}

Program program_of(const std::string& source, const ProgramFile* file, engine::Cpu fallback)
{
    const auto names = [&source](const std::vector<std::string>& sources) {
        return std::find(sources.begin(), sources.end(), source) != sources.end();
    };
    const Program* first = nullptr;
    if (file != nullptr)
        for (const Program& program : file->programs)
            if (names(program.sources)) {
                first = &program;
                break;
            }
    if (file != nullptr)
        for (const ProgramProblem& problem : file->problems)
            if (names(problem.sources) && (first == nullptr || problem.line < first->line)) {
                Program broken;
                broken.cpu = fallback;
                broken.sources = problem.sources;
                broken.program_file = file->path;
                broken.line = problem.line;
                broken.broken = problem.message;
                return broken;
            }
    if (first != nullptr)
        return *first;
    Program alone;
    alone.cpu = fallback;
    alone.sources.push_back(source);
    return alone;
}
