// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sinks.h"

#include <algorithm>

#include "core/spellings.h"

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

void FrontSinks::pass_start(int pass)
{
    pass_ = pass;
    pass2_ran_ = pass2_ran_ || pass == 2;
    // Lines for the checks in pass 1, for the cross-reference's calls in
    // pass 2; pass 2's statements for what needs each of them, its wraps
    // for their warning.
    want_lines = pass == 1 ? traps_.wanted() : want_references;
    want_statements = pass == 2 && (rom_ != nullptr || keep_lines_ || query_.source >= 0);
    want_wraps = pass == 2 && traps_.wraps_wanted();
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
    shown.notes = chain_notes(d.chain);
    if (d.line == 0 && d.file >= 0 && message.starts_with("can't open "))
        shown.message = "can't open";
    else
        shown.text = d.text;
    // Which statement has the message, from here on.
    if (d.pass == 2)
        want_statements = true;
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
    if (object_ != nullptr) {
        char record[s1_size(256)];
        const char* end = s1_record(record, address, bytes.data(), static_cast<int>(bytes.size()));
        output::write(*object_, {record, static_cast<std::size_t>(end - record)});
        return;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        image_.byte[(address + i) & 0xFFFF] = bytes[i];
}

void FrontSinks::object_end()
{
    if (object_ != nullptr)
        output::write(*object_, S9_TRAILER);
}

void FrontSinks::source_bytes(int file, std::string_view bytes)
{
    if (traps_.wanted())
        traps_.feed().bytes(file, bytes);
}

// The trap checks take the lines of pass 1.
void FrontSinks::line(const engine::LogicalLine& l)
{
    // The checks read each source's own lines, as its bytes run.
    if (l.pass == 1 && traps_.wanted())
        traps_.feed().line(l);
    if (l.pass == 2 && want_references && l.expanded && l.assembled)
        note_call(l);
}

// A label of a macro's body: the call whose expansion defined it, for the
// cross-reference.
void FrontSinks::note_call(const engine::LogicalLine& l)
{
    const auto call = std::find_if(l.chain.rbegin(), l.chain.rend(),
                                   [](const engine::Step& s) { return s.kind == engine::Step::Kind::macro; });
    if (call == l.chain.rend() || l.text.empty() || l.text[0] == ' ' || l.text[0] == '\t' || l.text[0] == '*' ||
        l.text[0] == ';')
        return;
    const std::string_view label = l.text.substr(0, l.text.find_first_of(" \t:\r\n"));
    calls_.push_back({std::string(label), call->file, call->line});
}

// One error for a statement, at its first byte that the ROM does not take.
void FrontSinks::check_placement(const engine::Statement& s)
{
    if (placement_ok(*rom_, s.address, s.size))
        return;
    for (std::uint32_t i = 0; i < s.size; ++i) {
        std::string fault = placement_fault(*rom_, (s.address + i) & 0xFFFF);
        if (!fault.empty()) {
            pass2_.push_back(
                {s.file, s.first_line, Severity::error, std::move(fault), 0, nullptr, {}, std::string(s.text)});
            misplaced_ = true;
            return;
        }
    }
}

// A statement on the lines asked for, or one that an include, a macro
// call or a rept on them led to: the cycles those lines cost.
bool FrontSinks::in_query(const engine::Statement& s) const
{
    const auto on = [this](int file, std::int64_t first, std::int64_t last) {
        return file == query_.source && last >= query_.first && first <= query_.last;
    };
    if (on(s.file, s.first_line, s.last_line))
        return true;
    return std::any_of(s.chain.begin(), s.chain.end(),
                       [&on](const engine::Step& step) { return on(step.file, step.line, step.line); });
}

void FrontSinks::statement(const engine::Statement& s)
{
    if (s.pass != 2)
        return;
    if (in_query(s)) {
        sum_.cycles += s.cycles;
        sum_.bytes += s.size;
        ++sum_.statements;
    }
    // A line's messages come before its statement.
    if (!pass2_.empty() && pass2_.back().file == s.file && pass2_.back().line >= s.first_line &&
        pass2_.back().line <= s.last_line)
        placed_.push_back({s.file, pass2_.back().line, s.address, s.size});
    if (rom_ != nullptr)
        check_placement(s);
    if (keep_lines_ && s.size > 0)
        source_lines_.push_back({s.file, s.first_line, s.address});
    if (!s.wraps)
        return;
    const std::uint32_t extent = std::max(s.size, s.reserved);
    traps_.wrapped(s.file, s.last_line, s.text, s.address + extent <= 0x10000);
}

std::vector<Diagnostic> FrontSinks::final_diagnostics() const
{
    std::vector<Diagnostic> all = pass2_ran_ ? pass2_ : pass1_;
    all.insert(all.end(), fatal_.begin(), fatal_.end());
    return all;
}
