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
#include "frontend/format_run.h"
#include "frontend/options.h"
#include "frontend/report.h"
#include "frontend/sinks.h"
#include "frontend/sources.h"
#include "frontend/symmap.h"
#include "frontend/trap_run.h"
#include "frontend/xref.h"
#include "output/output.h"
#include "output/streams.h"

namespace {

// What the assembly comes to: the diagnostics to show, and whether it
// succeeded.
bool judge(const Options& options, const engine::Result& result, const FrontSinks& sinks, TrapRun& traps,
           std::vector<Diagnostic>& shown)
{
    shown = sinks.final_diagnostics();
    explain(shown, options.cpu, result, sinks.placed());
    traps.add_to(shown);
    bool ok = result.status == 0 && !sinks.fatal() && !sinks.misplaced();
    const auto failing = std::find_if(shown.begin(), shown.end(), [&options](const Diagnostic& d) {
        return d.severity == Severity::warning && options.traps.fails(d.name);
    });
    if (failing != shown.end()) {
        const std::string option = options.traps.fails(nullptr) ? "-Werror" : "-Werror=" + std::string(failing->name);
        shown.push_back({-1, 0, Severity::error, "warnings are treated as errors (" + option + ")"});
        ok = false;
    }
    return ok;
}

const std::string& listing_name(const Options& options) { return options.named(Output::listing); }
bool listing_to_file(const Options& options) { return !listing_name(options).empty() && listing_name(options) != "-"; }

// A listing to standard output is written as it comes; a failure to write
// it fails the run.
bool listing_written(const Options& options, const output::File& listing, std::vector<Diagnostic>& shown)
{
    std::string failure;
    if (listing_name(options) == "-") {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return true;
        failure = std::string("can't write the listing: ") + std::strerror(errno);
    } else if (listing.error != 0) {
        failure = "can't write " + listing_name(options) + ": " + std::strerror(listing.error);
    } else {
        return true;
    }
    shown.push_back({-1, 0, Severity::error, failure});
    return false;
}

// The cross-reference from the symbol table and the references of pass 2,
// whose names the sinks keep.
std::string xref(const FrontSinks& sinks, const std::vector<engine::Symbol>& symbols,
                 const std::vector<std::string>& names)
{
    std::vector<engine::SymbolReference> refs;
    refs.reserve(sinks.references().size());
    for (const FrontSinks::Reference& r : sinks.references())
        refs.push_back({r.name, r.file, r.line, 0, 2});
    std::vector<engine::SymbolReference> calls;
    for (const FrontSinks::Reference& c : sinks.calls())
        calls.push_back({c.name, c.file, c.line, 0, 2});
    return format_xref(symbols, refs, calls, names);
}

// The S-records, written to their output as pass 2 makes them, so that no
// copy of them is held; a failure to open it is told after the assembly's
// own messages, as for the other outputs.
struct Streamed {
    bool streamed = false;
    output::File file;
    std::string failure;
};

void open_streamed(const Options& options, Streamed& object, FrontSinks& sinks)
{
    const std::string& name = options.named(Output::object);
    if (name.empty() || options.format->format != ObjectFormat::srec || options.rom.wanted())
        return;
    object.streamed = true;
    if (output::open(object.file, name, object.failure))
        sinks.stream_object(&object.file);
}

// What the outputs of a clean run are made from.
struct Results {
    const Options& options;
    const Staged& staged;
    const FrontSinks& sinks;
    const engine::Result& result;
    Rom& rom;
    std::vector<MapSymbol> symbols;  // from the assembler's table
    std::vector<std::string> names;  // the sources' names as shown
    Image object;                    // the ROM's image, when one is made
};

Results results_of(const Options& options, const Staged& staged, const FrontSinks& sinks, const engine::Result& result,
                   Rom& rom)
{
    Results r{options, staged, sinks, result, rom, {}, {}, {}};
    if (options.rom.wanted())
        r.object = rom_image(rom, sinks.image());
    // Only the symbol files read the table.
    if (options.named(Output::map).empty() && options.named(Output::noice).empty() &&
        options.named(Output::xref).empty() && options.named(Output::equ).empty())
        return r;
    for (const SourceName& s : staged.sources)
        r.names.push_back(s.shown);
    // A symbol of -D is defined before any source.
    const int command_line = static_cast<int>(r.names.size());
    bool defined_by_option = false;
    for (const engine::Symbol& s : result.symbols()) {
        const bool option = s.file < 0;
        defined_by_option = defined_by_option || option;
        r.symbols.push_back(
            {std::string(s.name), option ? command_line : s.file, s.line, static_cast<std::uint16_t>(s.value)});
    }
    if (defined_by_option)
        r.names.emplace_back("<command line>");
    return r;
}

// A name as make reads it in a rule.
std::string make_word(const std::string& name)
{
    std::string word;
    for (char c : name) {
        if (c == ' ' || c == '\\' || c == '#')
            word += '\\';
        if (c == '$')
            word += '$';
        word += c;
    }
    return word;
}

// The object's rule: its sources and every file included, and an empty
// rule for each included file, so that make does not stop when one goes.
std::string depfile_text(const Results& r)
{
    std::string text = make_word(r.options.named(Output::object)) + ":";
    for (const std::string& source : r.options.sources)
        if (source != "-")
            text += " " + make_word(source);
    for (const std::string& name : r.sinks.included())
        text += " " + make_word(name);
    text += "\n";
    for (const std::string& name : r.sinks.included())
        text += "\n" + make_word(name) + ":\n";
    return text;
}

// The text of one output of a clean run (not the listing, which is
// written as pass 2 goes).
std::string text_of(Output kind, const Results& r)
{
    switch (kind) {
    case Output::object:
        return write_image(r.options.rom.wanted() ? r.object : r.sinks.image(), r.options.format->format,
                           r.options.rom.fill);
    case Output::map: return map_text(r.symbols, r.names) + checksum_line(r.rom);
    case Output::noice: return noice_text(r.symbols) + noice_lines(r.sinks.source_lines(), r.names);
    case Output::xref: return xref(r.sinks, r.result.symbols(), r.names) + checksum_line(r.rom);
    case Output::depfile: return depfile_text(r);
    case Output::patch_report: return patch_report(r.rom, r.object);
    case Output::equ: return equ_text(r.symbols, static_cast<int>(r.staged.sources.size()));
    case Output::listing:
    case Output::none: break;
    }
    return {};
}

// Every output is written in full before any is put in place (see
// output::commit). After a failed run only the listing is put in place,
// when pass 2 made it to its end.
bool place(const Options& options, output::File& listing, std::span<output::File> others, bool listed,
           output::File* streamed = nullptr)
{
    std::vector<output::File*> outputs;
    if (streamed != nullptr && !streamed->target.empty())
        outputs.push_back(streamed);
    if (listed && listing_to_file(options))
        outputs.push_back(&listing);
    for (output::File& f : others)
        if (!f.target.empty())
            outputs.push_back(&f);
    std::string failure;
    if (outputs.empty() || output::commit(outputs, failure))
        return true;
    report_failure(failure);
    return false;
}

// The outputs of a clean run, each written in full, then all put in place
// in the order of Output. S-records were written as they came, to object.
bool write_outputs(const Results& r, output::File& listing, bool listed, Streamed& object)
{
    std::array<output::File, output_count> files;
    std::string failure = object.failure;
    if (!failure.empty()) {
        report_failure(failure);
        return false;
    }
    for (const Output kind : {Output::map, Output::noice, Output::xref, Output::depfile, Output::patch_report,
                              Output::equ, Output::object}) {
        const std::string& name = r.options.named(kind);
        output::File& file = files[static_cast<std::size_t>(kind)];
        if (name.empty() || (kind == Output::object && object.streamed))
            continue;
        if (!output::open(file, name, failure)) {
            report_failure(failure);
            return false;
        }
        output::write(file, text_of(kind, r));
    }
    return place(r.options, listing, files, listed, object.streamed ? &object.file : nullptr);
}

// The answer of --cycles, after a clean run only.
bool cycles_printed(const Options& options, const FrontSinks& sinks)
{
    if (options.cycles.source < 0)
        return true;
    const FrontSinks::CycleSum& sum = sinks.cycle_sum();
    std::printf("%lld cycles, %lld bytes, %lld statements\n", sum.cycles, sum.bytes, sum.statements);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    report_failure(std::string("can't write the cycles: ") + std::strerror(errno));
    return false;
}

bool assemble(const Options& options)
{
    // Until written, an old output is stale: it goes. All are named at once,
    // so that a signal removes all or none.
    output::claim(options.outputs);

    std::string failure;
    Staged staged;
    output::File listing;
    if (!stage_sources(options.sources, staged, failure) ||
        (listing_to_file(options) && !output::open(listing, listing_name(options), failure))) {
        report_failure(failure);
        return false;
    }
    TrapRun traps(options.cpu, options.traps, staged.sources);
    FrontSinks sinks(traps, listing.target.empty() ? nullptr : &listing, listing_name(options) == "-",
                     !options.named(Output::xref).empty());
    sinks.count_cycles(options.cycles);
    Rom rom;
    bool located = false;
    if (!load_rom(options.rom, rom, failure, located)) {
        if (located)
            std::fprintf(stderr, "%s\n", failure.c_str());
        else
            report_failure(failure);
        return false;
    }
    if (options.rom.wanted())
        sinks.place_in(&rom);
    if (!options.named(Output::noice).empty())
        sinks.keep_source_lines();
    Streamed object;
    open_streamed(options, object, sinks);
    const engine::Result result = engine::assemble(options.cpu, staged.engine, sinks, options.language);
    for (const std::string& name : sinks.included())
        staged.sources.push_back({name, name});
    std::vector<Diagnostic> shown;
    bool ok = judge(options, result, sinks, traps, shown);
    ok = listing_written(options, listing, shown) && ok;
    report(std::move(shown), staged.sources, options.quiet);
    const bool listed = sinks.pass2_ran() && !sinks.fatal();
    if (!ok) {
        place(options, listing, {}, listed);
        return false;
    }
    return write_outputs(results_of(options, staged, sinks, result, rom), listing, listed, object) &&
           cycles_printed(options, sinks);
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
    case Action::version: std::printf("asm6801 %s\n", ASM6801_VERSION); return std::fflush(stdout) == 0 ? 0 : 1;
    case Action::usage_error:
        // A command line that could not be read says nothing sure about
        // which words name outputs (`-l main.asm` takes the source for the
        // listing): a usage error writes nothing and removes nothing.
        std::fprintf(stderr, "asm6801: %s\nTry 'asm6801 --help' for more information.\n", problem.c_str());
        return 2;
    case Action::format: return format_sources(options) ? 0 : 1;
    case Action::assemble: break;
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
