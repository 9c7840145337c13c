// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of asm6801's option reader, in-process:
//   options-fuzz FILE...
// A FILE holds a command line, its words separated by NUL bytes (the
// program's name not among them). The words are read as asm6801 reads
// them, and the result must keep the reader's rules: a usage error says
// what is wrong; an assembly has sources, a named object file and a format,
// and no two outputs of one name. A broken rule aborts, as a crash. Built by
// afl-clang-fast++, the target runs in AFL++'s persistent mode on one FILE;
// otherwise it checks every FILE once. Names are looked up on disk (whether a
// source is an output too): run it in a scratch directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/options.h"
#include "fuzz/persistent.h"

namespace {

void require(bool kept, const char* rule)
{
    if (kept)
        return;
    std::fprintf(stderr, "options-fuzz: broken rule: %s\n", rule);
    std::abort();
}

void check_assembly(const Options& options)
{
    require(!options.sources.empty(), "an assembly has a source");
    require(!options.named(Output::object).empty(), "an assembly names its object file");
    require(options.format != nullptr, "an assembly has a format");
    for (std::size_t i = 0; i < output_count; ++i)
        for (std::size_t j = i + 1; j < output_count; ++j)
            require(options.outputs[i].empty() || options.outputs[i] != options.outputs[j],
                    "no two outputs of one name");
}

void run_one(const std::string& input)
{
    std::vector<std::string> words{"asm6801"};
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\0', start);
        end = end == std::string::npos ? input.size() : end;
        words.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Options options;
    std::string problem;
    const Action action = parse_options(static_cast<int>(words.size()), argv.data(), options, problem);
    require((action == Action::usage_error) == !problem.empty(), "a problem exactly for a usage error");
    if (action == Action::assemble)
        check_assembly(options);
}

}  // namespace

int main(int argc, char** argv) { return fuzz::persistent_main(argc, argv, "options-fuzz", run_one); }
