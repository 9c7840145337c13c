// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801: asm68hc11 and asm6301 behind the interface make, editors and CI
// expect. The assembler runs in a private directory; its standard output is
// split into the listing and the diagnostics, which are shown on standard
// error as FILE:LINE: error: MESSAGE; the object code is converted and
// written only after a clean run.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <unistd.h>

#include "frontend/assembler.h"
#include "frontend/files.h"
#include "output/output.h"
#include "output/streams.h"
#include "frontend/options.h"
#include "frontend/report.h"
#include "frontend/sources.h"
#include "frontend/symbols.h"
#include "frontend/transcript.h"
#include "frontend/trap_run.h"

namespace {

struct Reading {
    Transcript transcript;
    const std::vector<std::string>* names;
    bool listing_to_stdout;
    output::File* listing;  // null: the listing is not kept, or goes to standard output
    TrapRun* traps;
};

void put_listing(Reading& r, std::string_view lines)
{
    if (r.listing_to_stdout)
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    else
        output::write(*r.listing, lines);
}

// A piece of whole lines; a run of listing lines is written in one go.
void take(void* context, std::string_view lines)
{
    auto& r = *static_cast<Reading*>(context);
    const char* kept = nullptr;  // start of the run of listing lines being kept
    while (!lines.empty()) {
        const std::size_t nl = lines.find('\n');
        const std::size_t size = nl == std::string_view::npos ? lines.size() : nl + 1;
        const std::string_view line = lines.substr(0, nl);
        const bool listing_line = take_line(r.transcript, line, *r.names);
        if (listing_line)
            r.traps->listing_line(line);
        const bool listed = listing_line && (r.listing != nullptr || r.listing_to_stdout);
        if (listed && kept == nullptr)
            kept = lines.data();
        if (!listed && kept != nullptr) {
            put_listing(r, std::string_view(kept, static_cast<std::size_t>(lines.data() - kept)));
            kept = nullptr;
        }
        lines.remove_prefix(size);
    }
    if (kept != nullptr) {
        put_listing(r, std::string_view(kept, static_cast<std::size_t>(lines.data() - kept)));
        if (lines.data()[-1] != '\n')
            put_listing(r, "\n");
    }
}

// Whatever the assembler wrote on standard error ("Can't write listing").
void take_stderr(const std::string& path, std::vector<Diagnostic>& failures)
{
    std::string text;
    std::string failure;
    if (!read_file(path, text, failure))
        failures.push_back({-1, 0, Severity::error, failure});
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string::npos)
            nl = text.size();
        if (nl > from)
            failures.push_back({-1, 0, Severity::error, text.substr(from, nl - from)});
        from = nl + 1;
    }
}

// What the assembler's run comes to: the diagnostics to show, and whether
// it succeeded.
bool judge(const Options& options, const std::string& program, const ChildEnd& end, Transcript& t,
           TrapRun& traps, std::vector<Diagnostic>& shown)
{
    if (!end.exited)
        t.failures.push_back({-1, 0, Severity::error,
                              program + " was ended by signal " + std::to_string(end.signal) + " (" +
                                  strsignal(end.signal) + ")"});
    else if (!t.counted && t.failures.empty())
        t.failures.push_back({-1, 0, Severity::error,
                              program + " ended without its error count, status " + std::to_string(end.status)});
    shown = final_diagnostics(t);
    traps.add_to(shown);
    bool ok = end.exited && end.status == 0 && t.counted && t.errors == 0 && t.failures.empty();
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

// The object file, converted from m.out at path (read once: mout may hold
// it already), written but not yet in place. The conversion is written in
// the work directory dir first: the srecord library's writer would end the
// program on a failed write, in words of its own.
bool stage_object(const Options& options, const std::string& dir, const std::string& path, std::string& mout,
                  output::File& object, std::string& failure)
{
    if (mout.empty() && !read_file(path, mout, failure))
        return false;
    if (!output::open(object, options.output, failure))
        return false;
    if (options.format->verbatim) {
        output::write(object, mout);
        return true;
    }
    const std::string converted = dir + "/object";
    remove_later(converted);
    std::string text;
    if (!options.format->write(mout, converted, failure)) {
        failure = "can't write " + output::display_name(options.output) + ": " + failure;
        return false;
    }
    if (!read_file(converted, text, failure))
        return false;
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

// The symbols' values from the second run; -Werror makes the warnings
// about names left out errors too.
bool take_symbols(const Options& options, SymbolRun& run, std::vector<MapSymbol>& symbols,
                  std::vector<Diagnostic>& shown)
{
    std::string failure;
    const std::size_t before = shown.size();
    if (!run.finish(symbols, shown, failure)) {
        shown.push_back({-1, 0, Severity::error, failure});
        return false;
    }
    if (options.werror && shown.size() > before) {
        shown.push_back({-1, 0, Severity::error, "warnings are treated as errors (-Werror)"});
        return false;
    }
    return true;
}

// The symbol files of a clean run, written in full but not yet in place.
bool write_symbols(const Options& options, const Staged& staged, const std::vector<MapSymbol>& symbols,
                   output::File& map, output::File& noice, std::string& failure)
{
    std::vector<std::string> names;
    for (const SourceName& s : staged.sources)
        names.push_back(s.shown);
    return (options.map.empty() || write_output(map, options.map, map_text(symbols, names), failure)) &&
           (options.noice.empty() || write_output(noice, options.noice, noice_text(symbols), failure));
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

bool assemble(const Options& options, const char* argv0)
{
    // Until written, an old object file, listing or symbol file is stale: it goes.
    output::claim(std::array{options.output, options.listing, options.map, options.noice});

    std::string failure;
    std::string dir;
    Staged staged;
    if (!make_work_dir(dir, failure) ||
        !stage_sources(options.sources, dir, !options.listing.empty(), staged, failure)) {
        report_failure(failure);
        return false;
    }

    const bool maps = !options.map.empty() || !options.noice.empty();
    TrapRun traps(std::string_view(options.program) == "asm6301" ? Cpu::HD6301 : Cpu::HC11, options.traps,
                  staged.sources, maps);
    output::File listing;
    Reading reading{{}, &staged.names, options.listing == "-", nullptr, &traps};
    if (!options.listing.empty() && options.listing != "-") {
        if (!output::open(listing, options.listing, failure)) {
            report_failure(failure);
            return false;
        }
        reading.listing = &listing;
    }

    const std::string err_path = dir + "/stderr";
    const std::string object_path = dir + "/m.out";
    remove_later(err_path);
    remove_later(object_path);
    const std::string program = assembler_path(argv0, options.program);
    std::optional<SymbolRun> symbol_run;
    if (maps)
        symbol_run.emplace(program, traps, std::span(staged.names).subspan(1), dir);
    ChildEnd end;
    if (!run_assembler(program, staged.names, dir, err_path, take, &reading, end, failure)) {
        report_failure(failure);
        return false;
    }
    Transcript& t = reading.transcript;
    take_stderr(err_path, t.failures);
    // The wrap past $FFFF is read from a listing: without one, a second run
    // makes it, when the object code shows that it may be needed.
    std::string mout;
    if (options.listing.empty() && t.pass2_ran && traps.relists() && read_file(object_path, mout, failure))
        traps.relist_if_wrapped(mout, program, staged.names, dir);
    std::vector<Diagnostic> shown;
    bool ok = judge(options, program, end, t, traps, shown);
    std::vector<MapSymbol> symbols;
    if (ok && symbol_run)
        ok = take_symbols(options, *symbol_run, symbols, shown);
    ok = listing_written(options, listing, shown) && ok;
    report(std::move(shown), staged.sources, options.quiet);
    const bool listed = t.pass2_ran && t.counted;
    if (!ok) {
        place(options, listing, {}, listed);
        return false;
    }

    output::File object;
    output::File map;
    output::File noice;
    if (!write_symbols(options, staged, symbols, map, noice, failure) ||
        !stage_object(options, dir, object_path, mout, object, failure)) {
        report_failure(failure);
        return false;
    }
    std::vector<output::File*> outputs{&object};
    for (output::File* symbol_file : {&map, &noice})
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
    return assemble(options, argv[0]) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    output::hold_standard_streams();
    int status = 1;
    output::or_fail_now("asm6801", [&] { status = run(argc, argv); });
    return status;
}
