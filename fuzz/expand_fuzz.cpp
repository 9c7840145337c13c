// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of asm6801's language (includes, conditionals, macros,
// rept), in-process:
//   expand-fuzz FILE...
// A FILE holds a program's main source, then, after a NUL byte, the text of
// a file it may include as "a.inc" (written to the current directory: run
// it in a scratch directory). The program is assembled for both CPUs, each
// twice: the engine must return a status, the same both times, with no
// message but the core's. The bound on expanded lines is kept small, so
// that no input runs long. A broken rule aborts, as a crash.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/engine.h"
#include "fuzz/persistent.h"

namespace {

void require(bool kept, const char* rule)
{
    if (kept)
        return;
    std::fprintf(stderr, "expand-fuzz: broken rule: %s\n", rule);
    std::abort();
}

// Counts what an assembly hands over, so that every product is made.
class Counting final : public engine::Sinks {
public:
    Counting() { listing = true; }
    void diagnostic(const engine::Diagnostic& d) override
    {
        ++diagnostics;
        require(d.file >= -1, "a diagnostic names a file or none");
    }
    void listing_line(std::string_view text) override { listed += text.size(); }
    std::size_t diagnostics = 0;
    std::size_t listed = 0;
};

void run_one(const std::string& input)
{
    const std::size_t nul = input.find('\0');
    const std::string main_text = input.substr(0, nul);
    const std::string included = nul == std::string::npos ? std::string() : input.substr(nul + 1);
    if (std::FILE* f = std::fopen("a.inc", "wb")) {
        std::fwrite(included.data(), 1, included.size(), f);
        std::fclose(f);
    }
    const engine::Source source{"main.asm", true, main_text};
    engine::Language language{true, {}, {{"FUZZ", 1}}};
    language.expanded_max = 20000;
    for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301}) {
        Counting first, second;
        const int a = engine::assemble(cpu, std::span(&source, 1), first, language).status;
        const int b = engine::assemble(cpu, std::span(&source, 1), second, language).status;
        require(a >= 0 && a <= 255, "a status of 0 to 255");
        require(a == b && first.listed == second.listed && first.diagnostics == second.diagnostics,
                "a second run gives what the first gave");
    }
}

}  // namespace

int main(int argc, char** argv) { return fuzz::persistent_main(argc, argv, "expand-fuzz", run_one); }
