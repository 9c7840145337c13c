// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/symbols.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/assembler.h"
#include "frontend/files.h"
#include "output/cleanup.h"

namespace {

void take_value_line(void* context, std::string_view line) { static_cast<ValueTail*>(context)->take(line); }

// The symbols of the labels of each file, in the same order; a name that no
// expression can name is left out with a warning: its value cannot be read.
void find_symbols(std::vector<std::vector<SourceLabel>>& labels, std::vector<MapSymbol>& symbols,
                  std::vector<Diagnostic>& warnings)
{
    // After a clean run every label is defined once: the assembler reports a
    // label it cannot define (a bad or long name, a second definition, an
    // unknown mnemonic) as an error.
    std::size_t count = 0;
    for (const std::vector<SourceLabel>& in_file : labels)
        count += in_file.size();
    symbols.reserve(count);
    for (std::size_t file = 0; file < labels.size(); ++file) {
        const int f = static_cast<int>(file);
        for (SourceLabel& l : labels[file]) {
            if (!expression_name(l.name)) {
                warnings.push_back({f, l.line, Severity::warning,
                                    "symbol '" + l.name +
                                        "' is left out: no operand can name it, so its value cannot be read"});
                continue;
            }
            symbols.push_back({std::move(l.name), f, l.line});
        }
    }
}

}  // namespace

SymbolRun::SymbolRun(const std::string& program, TrapRun& scan, std::span<const std::string> paths,
                     const std::string& dir)
    : program_(program), scan_(scan)
{
    // Every temporary is named for removal here, before the thread starts,
    // so that the list is never changed from two threads.
    run_dir_ = dir + "/values";
    err_path_ = dir + "/values.err";
    args_.push_back(dir + "/values-off.asm");
    args_.insert(args_.end(), paths.begin(), paths.end());
    args_.push_back("/dev/stdin");
    remove_dir_later(run_dir_);
    for (const std::string& path : {run_dir_ + "/m.out", err_path_, args_.front()})
        remove_later(path);
    // The listing is turned off first, so that the run prints little more
    // than its own lines; the object file it writes is not used.
    if (mkdir(run_dir_.c_str(), 0700) != 0 || !write_whole(args_.front(), " opt nol\n")) {
        failure_ = "can't write into the work directory " + dir + ": " + std::strerror(errno);
        return;
    }
    thread_ = output::signal_free_thread([this] { output::or_fail_now("asm6801", [this] { run(); }); });
}

SymbolRun::~SymbolRun()
{
    if (thread_.joinable())
        thread_.join();
}

// The assembler starts at once and reads the fdb source from its standard
// input when it comes to it, after the user's files; it keeps that text for
// pass 2. Meanwhile another thread finds the labels and writes the source
// into the pipe. A run that ends early leaves the writer with a closed pipe,
// never waiting.
void SymbolRun::run()
{
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        failure_ = std::string("can't make a pipe: ") + std::strerror(errno);
        return;
    }
    std::thread writer = output::signal_free_thread([this, fd = pipe_ends[1]] { output::or_fail_now("asm6801", [&] { write_values(fd); }); });
    ValueTail tail;
    ChildEnd end;
    bool ran = false;
    // Ends the process here, while the writer runs: unwinding past it would abort.
    output::or_fail_now("asm6801", [&] {
        ran = run_assembler(program_, args_, run_dir_, err_path_, take_value_line, &tail, end, failure_,
                            pipe_ends[0]);
    });
    close(pipe_ends[0]);
    writer.join();
    if (!writer_failure_.empty())
        failure_ = writer_failure_;
    if (!ran || !writer_failure_.empty())
        return;
    ok_ = end.exited && end.status == 0 && tail.read(symbols_);
    if (ok_)
        reorder(symbols_, order_);
    else
        failure_ = "can't read the symbols' values from " + program_ + "'s listing";
}

// The fdb lines go in source order, so that the assembler need not wait for
// the sort, which is done while it runs.
void SymbolRun::write_values(int fd)
{
    std::vector<std::vector<SourceLabel>> labels;
    const bool found = scan_.labels(labels, writer_failure_);
    if (found) {
        find_symbols(labels, symbols_, warnings_);
        // A failed write ends the run on its own: its listing is not the one
        // expected.
        write_all(fd, value_source(symbols_));
    }
    close(fd);
    if (found)
        order_ = name_order(symbols_);
}

bool SymbolRun::finish(std::vector<MapSymbol>& symbols, std::vector<Diagnostic>& warnings, std::string& failure)
{
    if (thread_.joinable())
        thread_.join();
    warnings.insert(warnings.end(), warnings_.begin(), warnings_.end());
    symbols = std::move(symbols_);
    failure = failure_;
    return ok_;
}
