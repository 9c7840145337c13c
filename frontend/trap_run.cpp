// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/trap_run.h"

#include <exception>
#include <string>
#include <utility>

#include "core/split.h"
#include "frontend/files.h"
#include "frontend/lines.h"
#include "output/cleanup.h"

TrapRun::TrapRun(Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources)
    : switches_(switches), sources_(sources)
{
    if (switches.any())
        checker_ = output::signal_free_thread([this, cpu] {
            // Memory that runs out here ends the run on the caller's thread.
            try {
                check_sources(cpu);
            } catch (...) {
                failed_ = std::current_exception();
            }
        });
}

TrapRun::~TrapRun()
{
    if (checker_.joinable())
        checker_.join();
}

void TrapRun::check_sources(Cpu cpu)
{
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        std::string read;
        std::string failure;
        const std::string* bytes = sources_[i].text;
        // The assembler says why a source cannot be read.
        if (bytes == nullptr && !read_file(sources_[i].path, read, failure))
            continue;
        SourceTraps found = source_traps(bytes != nullptr ? *bytes : read, cpu);
        for (FileTrap& t : found.traps)
            if (switches_.on(t.trap.name))
                found_.push_back(Diagnostic{static_cast<int>(i), t.line, Severity::warning, std::move(t.trap.message),
                                            t.trap.column, t.trap.name, std::move(t.trap.note), std::move(t.text)});
    }
}

void TrapRun::wrapped(int file, std::int64_t line, std::string_view text, bool after)
{
    if (!switches_.on("address-wrap"))
        return;
    const std::string copy(text);
    Fields f;
    const int column = split_line(copy.c_str(), f) && !f.op.empty() ? static_cast<int>(f.op.data() - copy.c_str()) + 1 : 1;
    const char* message = after ? "the location counter passed $FFFF before this statement: its "
                                  "bytes are placed at $0000"
                                : "the bytes of this statement run past $FFFF: the location counter "
                                  "wraps to $0000";
    wraps_.push_back(Diagnostic{file, line, Severity::warning, message, column, "address-wrap",
                                "place the code with org so that it ends at $FFFF", copy});
}

void TrapRun::add_to(std::vector<Diagnostic>& shown)
{
    if (checker_.joinable())
        checker_.join();
    if (failed_)
        std::rethrow_exception(std::exchange(failed_, nullptr));
    found_.insert(found_.end(), wraps_.begin(), wraps_.end());
    wraps_.clear();
    for (Diagnostic& d : found_) {
        for (const Diagnostic& s : shown)
            if (s.severity == Severity::error && s.file == d.file && s.line == d.line)
                d.severity = Severity::note;
        shown.push_back(std::move(d));
    }
    found_.clear();
}
