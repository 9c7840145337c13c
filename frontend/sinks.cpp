// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sinks.h"

#include <algorithm>
#include <cstring>

#include "core/spellings.h"

namespace {

char* put_hex(char* at, unsigned byte)
{
    *at++ = HEX_UPPER[(byte >> 4) & 0xF];
    *at++ = HEX_UPPER[byte & 0xF];
    return at;
}

}  // namespace

FrontSinks::FrontSinks(TrapRun& traps, output::File* listing_file, bool to_stdout, bool references)
    : traps_(traps), listing_(listing_file), to_stdout_(to_stdout)
{
    listing = listing_ != nullptr || to_stdout_;
    want_references = references;
}

void FrontSinks::reference(const engine::SymbolReference& r)
{
    if (r.pass == 2)
        references_.push_back({std::string(r.name), r.file, r.line});
}

void FrontSinks::file(int /*index*/, std::string_view name) { included_.emplace_back(name); }

namespace {

// The way to a message's line, as notes after it.
std::vector<Note> notes_of(std::span<const engine::Step> chain)
{
    std::vector<Note> notes;
    for (const engine::Step& s : chain) {
        switch (s.kind) {
        case engine::Step::Kind::macro:
            notes.push_back(
                {s.file, s.line, s.column, "in the expansion of macro '" + std::string(s.name) + "' called here", {}});
            break;
        case engine::Step::Kind::rept:
            notes.push_back({s.file, s.line, 0, "in a repetition of the rept here", {}});
            break;
        case engine::Step::Kind::include: notes.push_back({s.file, s.line, 0, "", std::string(s.name)}); break;
        }
    }
    return notes;
}

}  // namespace

void FrontSinks::pass_start(int pass)
{
    pass_ = pass;
    pass2_ran_ = pass2_ran_ || pass == 2;
    // Only pass 2's statements show where the counter wrapped.
    want_statements = pass == 2;
}

// The bare program's "as: " goes; a source that cannot be opened is named
// by the report, as a message about the whole file.
void FrontSinks::diagnostic(const engine::Diagnostic& d)
{
    std::string_view message = d.message;
    if (message.starts_with("as: "))
        message.remove_prefix(4);
    if (d.severity == engine::Severity::fatal) {
        fatal_.push_back({-1, 0, Severity::error, std::string(message)});
        return;
    }
    Diagnostic shown{d.file, d.line, d.severity == engine::Severity::error ? Severity::error : Severity::warning,
                     std::string(message)};
    shown.column = d.column;
    shown.notes = notes_of(d.chain);
    if (d.line == 0 && d.file >= 0 && message.starts_with("can't open "))
        shown.message = "can't open";
    else if (d.file == line_file_ && d.line == line_number_ && d.column == 0)
        shown.text = line_text();
    (d.pass == 2 ? pass2_ : pass1_).push_back(std::move(shown));
}

void FrontSinks::listing_line(std::string_view text)
{
    if (to_stdout_)
        std::fwrite(text.data(), 1, text.size(), stdout);
    else if (listing_ != nullptr)
        output::write(*listing_, text);
}

void FrontSinks::record(std::uint16_t address, std::span<const std::uint8_t> bytes)
{
    // A record is made whole, then appended: "S1", count, address, bytes, sum.
    const std::size_t size = object_.size();
    object_.resize(size + 2 + 2 * (3 + bytes.size() + 1) + 1);
    char* at = object_.data() + size;
    const unsigned count = static_cast<unsigned>(bytes.size()) + 3;
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    *at++ = 'S';
    *at++ = '1';
    at = put_hex(at, count);
    at = put_hex(at, address >> 8);
    at = put_hex(at, address & 0xFF);
    for (std::uint8_t b : bytes) {
        sum += b;
        at = put_hex(at, b);
    }
    at = put_hex(at, ~sum & 0xFF);
    *at = '\n';
}

void FrontSinks::object_end() { object_ += S9_TRAILER; }

void FrontSinks::source_bytes(int file, std::string_view bytes)
{
    if (traps_.wanted())
        traps_.bytes(file, bytes);
}

// The trap checks take the lines of pass 1; the line's messages show it
// without a carriage return at its end.
void FrontSinks::line(const engine::LogicalLine& l)
{
    const std::size_t size = std::min(l.text.size(), line_buffer_.size());
    std::memcpy(line_buffer_.data(), l.text.data(), size);
    // The checks read each source's own lines, as its bytes run.
    if (l.pass == 1 && traps_.wanted() && l.chain.empty())
        traps_.line(l.file, l.text, l.line, l.end, l.pieces.size());
    line_file_ = l.file;
    line_number_ = l.line;
    line_length_ = size;
    while (line_length_ > 0 && (line_buffer_[line_length_ - 1] == '\n' || line_buffer_[line_length_ - 1] == '\r'))
        --line_length_;
}

void FrontSinks::statement(const engine::Statement& s)
{
    if (s.pass == 2 && s.file == query_.source && s.last_line >= query_.first && s.first_line <= query_.last) {
        sum_.cycles += s.cycles;
        sum_.bytes += s.size;
        ++sum_.statements;
    }
    if (s.pass != 2 || !s.wraps)
        return;
    const std::uint32_t extent = std::max(s.size, s.reserved);
    traps_.wrapped(s.file, line_number_, line_text(), s.address + extent <= 0x10000);
}

std::vector<Diagnostic> FrontSinks::final_diagnostics() const
{
    std::vector<Diagnostic> all = pass2_ran_ ? pass2_ : pass1_;
    all.insert(all.end(), fatal_.begin(), fatal_.end());
    return all;
}
