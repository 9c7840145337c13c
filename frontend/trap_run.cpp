// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/trap_run.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/lex.h"
#include "core/split.h"
#include "frontend/assembler.h"
#include "frontend/files.h"
#include "frontend/transcript.h"
#include "frontend/lines.h"
#include "output/cleanup.h"

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool hex_pair(std::string_view line, std::size_t at)
{
    return at + 1 < line.size() && hex_digit(line[at]) >= 0 && hex_digit(line[at + 1]) >= 0;
}

// The listing's columns: a four-digit address, then byte slots of three
// characters (a blank and two digits); a line of more bytes goes on in
// lines that hold bytes alone, under the slots.
constexpr std::size_t ADDRESS = 4;
constexpr std::size_t SLOT = 3;
constexpr int SLOTS = 6;

int bytes_from(std::string_view line, int most)
{
    int n = 0;
    while (n < most && line.size() > ADDRESS + SLOT * n && line[ADDRESS + SLOT * n] == ' ' &&
           hex_pair(line, ADDRESS + SLOT * n + 1))
        ++n;
    return n;
}

// Whether the S1 records (the assembler's own: "S1", count, address) show
// bytes that may have passed $FFFF: a record that runs past it, or one that
// ends at it followed by one at $0000, since a record is cut every 32 bytes.
bool may_wrap(std::string_view mout)
{
    long last_end = -1;
    for (std::size_t at = 0; at + 8 <= mout.size();) {
        std::size_t nl = mout.find('\n', at);
        if (nl == std::string_view::npos)
            nl = mout.size();
        const std::string_view record = mout.substr(at, nl - at);
        at = nl + 1;
        if (record.size() < 8 || record[0] != 'S' || record[1] != '1')
            continue;
        long count = 0;
        long address = 0;
        for (std::size_t k = 2; k < 8; ++k) {
            const int d = hex_digit(static_cast<char>(mapdn(static_cast<unsigned char>(record[k]))));
            if (d < 0)
                return false;
            (k < 4 ? count : address) = (k < 4 ? count : address) * 16 + d;
        }
        const long end = address + count - 3;
        if (end > 0x10000 || (last_end == 0x10000 && address == 0))
            return true;
        last_end = end;
    }
    return false;
}

struct Relisting {
    Transcript transcript;
    const std::vector<std::string>* names;
    TrapRun* traps;
};

void relisted(void* context, std::string_view lines)
{
    auto& r = *static_cast<Relisting*>(context);
    while (!lines.empty()) {
        const std::size_t nl = lines.find('\n');
        const std::string_view line = lines.substr(0, nl);
        if (take_line(r.transcript, line, *r.names))
            r.traps->listing_line(line);
        lines.remove_prefix(nl == std::string_view::npos ? lines.size() : nl + 1);
    }
}

}  // namespace

TrapRun::TrapRun(Cpu cpu, const TrapSwitches& switches, std::span<const SourceName> sources, bool labels)
    : switches_(switches), wrap_checked_(switches.on("address-wrap")), sources_(sources), want_labels_(labels)
{
    if (switches.any() || labels)
        checker_ = output::signal_free_thread([this, cpu] { output::or_fail_now("asm6801", [&] { check_sources(cpu); }); });
}

TrapRun::~TrapRun()
{
    if (checker_.joinable())
        checker_.join();
}

void TrapRun::check_sources(Cpu cpu)
{
    const TrapSwitches& switches = switches_;
    const SourceWants wants{switches.any(), want_labels_};
    labels_.resize(want_labels_ ? sources_.size() : 0);
    bool gap = false;  // lines not listed since the last listed one
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        std::string bytes;
        std::string failure;
        if (!read_file(sources_[i].path, bytes, failure)) {
            // The assembler says why; a map is not made without its labels.
            if (label_failure_.empty())
                label_failure_ = failure;
            continue;
        }
        SourceTraps found = source_traps(bytes, cpu, wants);
        if (want_labels_)
            labels_[i] = std::move(found.labels);
        for (FileTrap& t : found.traps)
            if (switches.on(t.trap.name))
                found_.push_back(Diagnostic{static_cast<int>(i), t.line, Severity::warning, std::move(t.trap.message),
                                            t.trap.column, t.trap.name, std::move(t.trap.note), std::move(t.text)});
        if (wrap_checked_) {
            std::int64_t next = 1;  // the first line of the file not yet seen in a run
            for (const LineRun& run : found.listed) {
                listed_.push_back(Listed{static_cast<int>(i), run, gap || run.first > next});
                listed_lines_ += static_cast<std::size_t>(run.last - run.first + 1);
                gap = false;
                next = run.last + 1;
            }
            gap = gap || next <= found.lines;
        }
    }
    labels_read_.set_value();
}

bool TrapRun::labels(std::vector<std::vector<SourceLabel>>& found, std::string& failure)
{
    labels_read_.get_future().wait();
    found = std::move(labels_);
    failure = label_failure_;
    return failure.empty();
}

void TrapRun::listing_line(std::string_view line)
{
    if (!wrap_checked_)
        return;
    const bool blank_address = line.substr(0, ADDRESS) == "    ";
    if (blank_address && hex_pair(line, ADDRESS + 1)) {  // more bytes of the statement
        bytes_ += bytes_from(line, SLOTS);
        return;
    }
    end_statement();
    ++statements_;
    address_ = -1;
    if (!blank_address && line.size() >= ADDRESS) {
        address_ = 0;
        for (std::size_t k = 0; k < ADDRESS && address_ >= 0; ++k) {
            const int d = hex_digit(line[k]);
            address_ = d < 0 ? -1 : address_ * 16 + d;
        }
    }
    bytes_ = address_ < 0 ? 0 : bytes_from(line, SLOTS);
}

void TrapRun::relist_if_wrapped(std::string_view mout, const std::string& program, std::vector<std::string> names,
                                const std::string& dir)
{
    if (!relists() || !may_wrap(mout) || names.empty())
        return;
    // A marker of one comment line, and no "opt nol" after it.
    const std::string marker = dir + "/relist.asm";
    const std::string err = dir + "/relist.err";
    remove_later(marker);
    remove_later(err);
    std::FILE* f = std::fopen(marker.c_str(), "w");
    if (f == nullptr)
        return;
    const bool written = std::fputs("* asm6801\n", f) >= 0;
    if (std::fclose(f) != 0 || !written)
        return;
    names[0] = marker;
    // What the first run listed (after an opt l of the program's) is dropped.
    statements_ = 0;
    address_ = -1;
    bytes_ = 0;
    top_ = none;
    wrapped_.clear();
    Relisting r{{}, &names, this};
    ChildEnd end;
    std::string failure;
    run_assembler(program, names, dir, err, relisted, &r, end, failure);
}

void TrapRun::end_statement()
{
    // Between two statements the counter wrapped when bytes at $0000 come
    // right after bytes that ended at $FFFF. A line with an address and no
    // bytes between them (org, rmb, or equ, which shows its value there) may
    // have moved the counter; an org in lines not listed is seen in add_to.
    if (statements_ > 0 && address_ >= 0) {
        if (address_ + bytes_ > 0x10000)
            wrapped_.push_back({statements_ - 1, none});
        else if (bytes_ > 0 && address_ == 0 && top_ != none)
            wrapped_.push_back({statements_ - 1, top_});
        top_ = bytes_ > 0 && address_ + bytes_ == 0x10000 ? statements_ - 1 : none;
    }
    address_ = -1;
    bytes_ = 0;
}

void TrapRun::add_to(std::vector<Diagnostic>& shown)
{
    if (checker_.joinable())
        checker_.join();
    end_statement();
    // The listing's statements are the listed lines, one for one; should they
    // not match, no line can be named.
    if (statements_ == listed_lines_) {
        auto size = [](const Listed& l) { return static_cast<std::size_t>(l.lines.last - l.lines.first + 1); };
        // The run that holds statement k, and the statements before it.
        auto run_of = [&](std::size_t k, std::size_t& before) {
            std::size_t run = 0;
            for (before = 0; before + size(listed_[run]) <= k; ++run)
                before += size(listed_[run]);
            return run;
        };
        for (const auto [k, after] : wrapped_) {
            std::size_t before;
            const std::size_t run = run_of(k, before);
            if (after != none) {
                std::size_t unused;
                const auto gap = [](const Listed& l) { return l.after_gap; };
                if (std::any_of(listed_.begin() + static_cast<std::ptrdiff_t>(run_of(after, unused)) + 1,
                                listed_.begin() + static_cast<std::ptrdiff_t>(run) + 1, gap))
                    continue;
            }
            const int file = listed_[run].file;
            const std::int64_t line = listed_[run].lines.first + static_cast<std::int64_t>(k - before);
            std::string bytes;
            std::string failure;
            read_file(sources_[file].path, bytes, failure);
            LogicalLines lines(bytes);
            const char* text = lines.next();
            while (text != nullptr && lines.number() < line)
                text = lines.next();
            Fields f;
            if (text == nullptr || lines.number() != line || !split_line(text, f))
                continue;
            const char* message = after != none ? "the location counter passed $FFFF before this statement: its "
                                                  "bytes are placed at $0000"
                                                : "the bytes of this statement run past $FFFF: the location counter "
                                                  "wraps to $0000";
            found_.push_back(Diagnostic{file, line, Severity::warning, message,
                                        static_cast<int>(f.op.data() - text) + 1, "address-wrap",
                                        "place the code with org so that it ends at $FFFF",
                                        std::string(text, text_length(text))});
        }
    }
    for (Diagnostic& d : found_) {
        for (const Diagnostic& s : shown)
            if (s.severity == Severity::error && s.file == d.file && s.line == d.line)
                d.severity = Severity::note;
        shown.push_back(std::move(d));
    }
    found_.clear();
}
