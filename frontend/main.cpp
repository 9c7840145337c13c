// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801: asm68hc11 and asm6301 behind the interface make, editors and CI
// expect. The assembler runs in a private directory; its standard output is
// split into the listing and the diagnostics, which are shown on standard
// error as FILE:LINE: error: MESSAGE; the object code is converted and
// written only after a clean run.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "frontend/assembler.h"
#include "frontend/files.h"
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
    std::FILE* listing;  // null: the listing is not kept
    TrapRun* traps;
};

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
        const bool listed = listing_line && r.listing != nullptr;
        if (listed && kept == nullptr)
            kept = lines.data();
        if (!listed && kept != nullptr) {
            std::fwrite(kept, 1, static_cast<std::size_t>(lines.data() - kept), r.listing);
            kept = nullptr;
        }
        lines.remove_prefix(size);
    }
    if (kept != nullptr) {
        std::fwrite(kept, 1, static_cast<std::size_t>(lines.data() - kept), r.listing);
        if (lines.data()[-1] != '\n')
            std::putc('\n', r.listing);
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

// The listing is kept whenever pass 2 made one to its end, errors or not; a
// failure to write it fails the run.
bool finish_listing(const Options& options, PendingFile& listing, std::FILE* out, bool made,
                    std::vector<Diagnostic>& shown)
{
    std::string failure;
    if (out == stdout) {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return true;
        failure = std::string("can't write the listing: ") + std::strerror(errno);
    } else {
        const bool written = !std::ferror(out);
        if (std::fclose(out) != 0 || !written)
            failure = "can't write " + options.listing + ": " + std::strerror(errno);
        else if (!made)
            return true;
        else if (commit_output(listing, failure)) {
            keep_output(listing);
            return true;
        }
    }
    shown.push_back({-1, 0, Severity::error, failure});
    return false;
}

// The object file, converted from m.out at path (read once: mout may hold
// it already) and written, not yet in place; S-records are m.out itself,
// moved into place at once where they can be. The conversion is written in
// the work directory dir first: the srecord library's writer would end the
// program on a failed write, in words of its own.
bool stage_object(const Options& options, const std::string& dir, const std::string& path, std::string& mout,
                  PendingFile& object, std::string& failure)
{
    if (options.format->verbatim && move_output(path, object, options.output))
        return true;
    const std::string converted = dir + "/object";
    remove_later(converted);
    std::string text;
    if (mout.empty() && !read_file(path, mout, failure))
        return false;
    if (!options.format->write(mout, converted, failure)) {
        failure = "can't write " + output_name(options.output) + ": " + failure;
        return false;
    }
    return read_file(converted, text, failure) && write_output(object, options.output, text, failure);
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
                   PendingFile& map, PendingFile& noice, std::string& failure)
{
    std::vector<std::string> names;
    for (const SourceName& s : staged.sources)
        names.push_back(s.shown);
    return (options.map.empty() || write_output(map, options.map, map_text(symbols, names), failure)) &&
           (options.noice.empty() || write_output(noice, options.noice, noice_text(symbols), failure));
}

bool assemble(const Options& options, const char* argv0)
{
    // Until written, an old object file, listing or symbol file is stale: it
    // goes. All are named at once, so that a signal removes all or none.
    {
        FatalSignalsHeld held;
        remove_unless_kept(options.output);
        if (!options.listing.empty() && options.listing != "-")
            remove_unless_kept(options.listing);
        for (const std::string* symbol_file : {&options.map, &options.noice})
            if (!symbol_file->empty())
                remove_unless_kept(*symbol_file);
    }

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
    PendingFile listing;
    Reading reading{{}, &staged.names, nullptr, &traps};
    static char listing_buffer[1 << 16];
    if (options.listing == "-") {
        reading.listing = stdout;
    } else if (!options.listing.empty()) {
        if (!begin_output(listing, options.listing, failure)) {
            report_failure(failure);
            return false;
        }
        reading.listing = std::fopen(listing.path.c_str(), "we");  // e: not into the assembler's run
        if (reading.listing == nullptr) {
            report_failure("can't create " + options.listing + ": " + std::strerror(errno));
            return false;
        }
        std::setvbuf(reading.listing, listing_buffer, _IOFBF, sizeof listing_buffer);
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
    if (reading.listing != nullptr)
        ok = finish_listing(options, listing, reading.listing, t.pass2_ran && t.counted, shown) && ok;
    report(std::move(shown), staged.sources, options.quiet);
    if (!ok)
        return false;

    // Every output is written in full before the first is put in place: the
    // files first, then the one to a standard stream, which cannot be taken
    // back.
    PendingFile object;
    PendingFile map;
    PendingFile noice;
    if (!write_symbols(options, staged, symbols, map, noice, failure) ||
        !stage_object(options, dir, object_path, mout, object, failure)) {
        report_failure(failure);
        return false;
    }
    std::vector<PendingFile*> outputs{&object};
    for (PendingFile* symbol_file : {&map, &noice})
        if (!symbol_file->target.empty())
            outputs.push_back(symbol_file);
    std::stable_partition(outputs.begin(), outputs.end(), [](const PendingFile* f) { return f->stream < 0; });
    // Until kept, what is put in place goes again when the run fails or is
    // killed (by SIGPIPE in writing standard output, say).
    for (PendingFile* output : outputs)
        if (!output->placed && !commit_output(*output, failure)) {
            report_failure(failure);
            return false;
        }
    for (const PendingFile* output : outputs)
        keep_output(*output);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    hold_standard_streams();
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
