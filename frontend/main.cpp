// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801: the assembler of asm68hc11 and asm6301, run in this process,
// behind the interface make, editors and CI expect: diagnostics on standard
// error as FILE:LINE: error: MESSAGE, the object code converted and written
// only after a clean run, every output whole or not at all.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <unistd.h>

#include "core/engine.h"
#include "frontend/files.h"
#include "frontend/options.h"
#include "frontend/report.h"
#include "frontend/sinks.h"
#include "frontend/sources.h"
#include "frontend/symmap.h"
#include "frontend/trap_run.h"
#include "lsp/xref.h"
#include "output/output.h"
#include "output/streams.h"

namespace {

// What the assembly comes to: the diagnostics to show, and whether it
// succeeded.
bool judge(const Options& options, int status, const FrontSinks& sinks, TrapRun& traps,
           std::vector<Diagnostic>& shown)
{
    shown = sinks.final_diagnostics();
    traps.add_to(shown);
    bool ok = status == 0 && !sinks.fatal();
    const bool warned = std::any_of(shown.begin(), shown.end(),
                                    [](const Diagnostic& d) { return d.severity == Severity::warning; });
    if (options.werror && warned) {
        shown.push_back({-1, 0, Severity::error, "warnings are treated as errors (-Werror)"});
        ok = false;
    }
    return ok;
}

// A listing to standard output is written as it comes; a failure to write
// it fails the run.
bool listing_written(const Options& options, const output::File& listing, std::vector<Diagnostic>& shown)
{
    std::string failure;
    if (options.listing == "-") {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return true;
        failure = std::string("can't write the listing: ") + std::strerror(errno);
    } else if (listing.error != 0) {
        failure = "can't write " + options.listing + ": " + std::strerror(listing.error);
    } else {
        return true;
    }
    shown.push_back({-1, 0, Severity::error, failure});
    return false;
}

// The srecord library's writers write to a file by name, and end the
// program on a failed write, in words of their own: they write a private
// temporary, which is read back and written as the output.
bool convert(const Format& format, std::string_view mout, std::string& text, std::string& failure)
{
    output::PrivateFile file;
    return output::make_private(file, {}, failure) && format.write(mout, file.path, failure) &&
           read_file(file.path, text, failure);
}

// The object file, written but not yet in place.
bool stage_object(const Options& options, std::string_view mout, output::File& object, std::string& failure)
{
    if (!output::open(object, options.output, failure))
        return false;
    if (options.format->verbatim) {
        output::write(object, mout);
        return true;
    }
    std::string text;
    if (!convert(*options.format, mout, text, failure)) {
        failure = "can't write " + output::display_name(options.output) + ": " + failure;
        return false;
    }
    output::write(object, text);
    return true;
}

bool write_output(output::File& f, const std::string& target, std::string_view text, std::string& failure)
{
    if (!output::open(f, target, failure))
        return false;
    output::write(f, text);
    return true;
}

struct SymbolFiles {
    output::File map;
    output::File noice;
    output::File xref;
};

// The cross-reference from the symbol table and the references of pass 2,
// whose names the sinks keep.
std::string xref(const FrontSinks& sinks, const std::vector<std::string>& names)
{
    std::vector<engine::SymbolReference> refs;
    refs.reserve(sinks.references().size());
    for (const FrontSinks::Reference& r : sinks.references())
        refs.push_back({r.name, r.file, r.line, 0, 2});
    const std::vector<engine::Symbol> symbols = engine::symbols();
    return format_xref(symbols, refs, names);
}

// The symbol files of a clean run from the assembler's table, written in
// full but not yet in place.
bool write_symbols(const Options& options, const Staged& staged, const FrontSinks& sinks, SymbolFiles& files,
                   std::string& failure)
{
    if (options.map.empty() && options.noice.empty() && options.xref.empty())
        return true;
    std::vector<MapSymbol> symbols;
    for (const engine::Symbol& s : engine::symbols())
        symbols.push_back({std::string(s.name), s.file, s.line, static_cast<std::uint16_t>(s.value)});
    std::vector<std::string> names;
    for (const SourceName& s : staged.sources)
        names.push_back(s.shown);
    return (options.map.empty() || write_output(files.map, options.map, map_text(symbols, names), failure)) &&
           (options.noice.empty() || write_output(files.noice, options.noice, noice_text(symbols), failure)) &&
           (options.xref.empty() ||
            write_output(files.xref, options.xref, xref(sinks, names), failure));
}

// Every output is written in full before any is put in place (see
// output::commit). After a failed run only the listing is put in place,
// when pass 2 made it to its end.
bool place(const Options& options, output::File& listing, std::span<output::File* const> others, bool listed)
{
    std::vector<output::File*> outputs;
    if (listed && !options.listing.empty() && options.listing != "-")
        outputs.push_back(&listing);
    outputs.insert(outputs.end(), others.begin(), others.end());
    std::string failure;
    if (outputs.empty() || output::commit(outputs, failure))
        return true;
    report_failure(failure);
    return false;
}

bool assemble(const Options& options)
{
    // Until written, an old object file, listing or symbol file is stale: it
    // goes. All are named at once, so that a signal removes all or none.
    output::claim(std::array{options.output, options.listing, options.map, options.noice, options.xref});

    std::string failure;
    Staged staged;
    if (!stage_sources(options.sources, staged, failure)) {
        report_failure(failure);
        return false;
    }
    const bool hd6301 = std::string_view(options.program) == "asm6301";
    TrapRun traps(hd6301 ? Cpu::HD6301 : Cpu::HC11, options.traps, staged.sources);
    output::File listing;
    if (!options.listing.empty() && options.listing != "-" && !output::open(listing, options.listing, failure)) {
        report_failure(failure);
        return false;
    }
    FrontSinks sinks(traps, listing.target.empty() ? nullptr : &listing, options.listing == "-",
                     !options.xref.empty());
    const int status = engine::assemble(hd6301 ? engine::Cpu::hd6301 : engine::Cpu::hc11, staged.engine, sinks);
    std::vector<Diagnostic> shown;
    bool ok = judge(options, status, sinks, traps, shown);
    ok = listing_written(options, listing, shown) && ok;
    report(std::move(shown), staged.sources, options.quiet);
    const bool listed = sinks.pass2_ran() && !sinks.fatal();
    if (!ok) {
        place(options, listing, {}, listed);
        return false;
    }

    output::File object;
    SymbolFiles symbol_files;
    if (!write_symbols(options, staged, sinks, symbol_files, failure) ||
        !stage_object(options, sinks.object(), object, failure)) {
        report_failure(failure);
        return false;
    }
    std::vector<output::File*> outputs{&object};
    for (output::File* symbol_file : {&symbol_files.map, &symbol_files.noice, &symbol_files.xref})
        if (!symbol_file->target.empty())
            outputs.push_back(symbol_file);
    return place(options, listing, outputs, listed);
}

int run(int argc, char** argv)
{
    Options options;
    std::string problem;
    switch (parse_options(argc, argv, options, problem)) {
    case Action::help: {
        const std::string text = help_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    case Action::version:
        std::printf("asm6801 %s\n", ASM6801_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case Action::usage_error:
        // A command line that could not be read says nothing sure about
        // which words name outputs (`-l main.asm` takes the source for the
        // listing): a usage error writes nothing and removes nothing.
        std::fprintf(stderr, "asm6801: %s\nTry 'asm6801 --help' for more information.\n", problem.c_str());
        return 2;
    case Action::assemble:
        break;
    }
    return assemble(options) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    output::hold_standard_streams();
    int status = 1;
    output::or_fail_now("asm6801", [&] { status = run(argc, argv); });
    return status;
}
