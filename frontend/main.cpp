// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801: asm68hc11 and asm6301 behind the interface make, editors and CI
// expect. The assembler runs in a private directory; its standard output is
// split into the listing and the diagnostics, which are shown on standard
// error as FILE:LINE: error: MESSAGE; the object code is converted and
// written only after a clean run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/assembler.h"
#include "frontend/files.h"
#include "frontend/options.h"
#include "frontend/report.h"
#include "frontend/sources.h"
#include "frontend/transcript.h"

namespace {

struct Reading {
    Transcript transcript;
    const std::vector<std::string>* names;
    std::FILE* listing;  // null: the listing is not kept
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
        const bool listed = take_line(r.transcript, line, *r.names) && r.listing != nullptr;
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

std::string read_file(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Whatever the assembler wrote on standard error ("Can't write listing").
void take_stderr(const std::string& path, std::vector<Diagnostic>& failures)
{
    const std::string text = read_file(path);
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

bool assemble(const Options& options, const char* argv0)
{
    std::string failure;
    std::string dir;
    if (!make_work_dir(dir, failure)) {
        report_failure(failure);
        return false;
    }
    Staged staged;
    if (!stage_sources(options.sources, dir, !options.listing.empty(), staged, failure)) {
        report_failure(failure);
        remove_stale(options.output);
        return false;
    }

    PendingFile listing;
    Reading reading{{}, &staged.names, nullptr};
    static char listing_buffer[1 << 16];
    if (options.listing == "-") {
        reading.listing = stdout;
    } else if (!options.listing.empty()) {
        if (!begin_output(listing, options.listing, failure) ||
            (reading.listing = std::fopen(listing.path.c_str(), "w")) == nullptr) {
            report_failure(failure.empty() ? "can't create " + options.listing + ": " + std::strerror(errno)
                                           : failure);
            drop_output(listing);
            remove_stale(options.output);
            return false;
        }
        std::setvbuf(reading.listing, listing_buffer, _IOFBF, sizeof listing_buffer);
    }

    const std::string err_path = dir + "/stderr";
    const std::string object_path = dir + "/m.out";
    remove_later(err_path);
    remove_later(object_path);
    const std::string program = assembler_path(argv0, options.program);
    ChildEnd end;
    if (!run_assembler(program, staged.names, dir, err_path, take, &reading, end, failure)) {
        report_failure(failure);
        if (reading.listing != nullptr && reading.listing != stdout)
            std::fclose(reading.listing);
        drop_output(listing);
        remove_stale(options.output);
        return false;
    }
    Transcript& t = reading.transcript;
    take_stderr(err_path, t.failures);
    if (!end.exited)
        t.failures.push_back({-1, 0, Severity::error,
                              program + " was ended by signal " + std::to_string(end.signal) + " (" +
                                  strsignal(end.signal) + ")"});
    else if (!t.counted && t.failures.empty())
        t.failures.push_back({-1, 0, Severity::error,
                              program + " ended without its error count, status " + std::to_string(end.status)});

    std::vector<Diagnostic> shown = final_diagnostics(t);
    bool warned = false;
    for (const Diagnostic& d : shown)
        warned = warned || d.severity == Severity::warning;
    bool ok = end.exited && end.status == 0 && t.counted && t.errors == 0 && t.failures.empty();
    if (options.werror && warned) {
        shown.push_back({-1, 0, Severity::error, "warnings are treated as errors (-Werror)"});
        ok = false;
    }

    // The listing is kept whenever pass 2 made one, errors or not.
    if (reading.listing == stdout) {
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            shown.push_back({-1, 0, Severity::error, std::string("can't write the listing: ") + std::strerror(errno)});
            ok = false;
        }
    } else if (reading.listing != nullptr) {
        const bool written = !std::ferror(reading.listing);
        const bool closed = std::fclose(reading.listing) == 0;
        if (!written || !closed) {
            shown.push_back({-1, 0, Severity::error, "can't write " + options.listing + ": " + std::strerror(errno)});
            drop_output(listing);
            ok = false;
        } else if (!t.pass2_ran) {
            drop_output(listing);
            remove_stale(options.listing);
        } else if (!commit_output(listing, failure)) {
            shown.push_back({-1, 0, Severity::error, failure});
            ok = false;
        }
    }
    report(std::move(shown), staged.sources, options.quiet);

    if (!ok) {
        remove_stale(options.output);
        return false;
    }
    PendingFile object;
    if (!begin_output(object, options.output, failure) ||
        !options.format->write(read_file(object_path), object.path, failure) ||
        !commit_output(object, failure)) {
        report_failure(failure);
        drop_output(object);
        remove_stale(options.output);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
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
        std::fprintf(stderr, "asm6801: %s\nTry 'asm6801 --help' for more information.\n", problem.c_str());
        if (!options.output.empty())
            remove_stale(options.output);
        return 2;
    case Action::assemble:
        break;
    }
    const bool ok = assemble(options, argv[0]);
    remove_temporaries();
    return ok ? 0 : 1;
}
