// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the trap checks, in-process:
//   traps-fuzz FILE...
// A FILE's first byte chooses the CPU (bit 0: 0 68HC11, 1 HD6301); the rest
// is a source. It is read as asm6801 reads it, line by line as well, and the
// result must keep the rules of traps.h: traps in line order,
// columns inside their lines, names of the manual's list, listed runs
// ascending within the file; each fix, and each note of the assembler's
// messages, inside its line. The checks fed by the assembler's own reading
// of the source must find what its text alone shows, given the values the
// assembler's table held at each line. A broken rule aborts, as a crash. Built by
// afl-clang-fast++, the target runs in AFL++'s persistent mode on one FILE;
// otherwise it checks every FILE once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "fuzz/persistent.h"
#include "traps/feed.h"
#include "traps/notes.h"
#include "traps/traps.h"

namespace {

[[noreturn]] void broken(const char* rule)
{
    std::fprintf(stderr, "traps-fuzz: broken rule: %s\n", rule);
    std::abort();
}

void require(bool kept, const char* rule)
{
    if (!kept)
        broken(rule);
}

bool named(const char* name)
{
    return std::any_of(trap_names.begin(), trap_names.end(),
                       [name](const char* known) { return std::strcmp(known, name) == 0; });
}

// A trap's column lies in its line, or just past its end.
void check_trap(const Trap& trap, std::size_t length)
{
    require(trap.name != nullptr && named(trap.name), "a trap's name is in trap_names");
    require(trap.column >= 1 && static_cast<std::size_t>(trap.column) <= length + 1, "a trap's column is in its line");
    require(!trap.message.empty(), "a trap says what the assembler does");
    require(!trap.fix || (trap.fix->column >= 1 && trap.fix->length >= 0 &&
                          static_cast<std::size_t>(trap.fix->column - 1 + trap.fix->length) <= length),
            "a trap's fix lies in its line");
}

// Symbols near the names a line is likely to hold, sorted by name.
const engine::Symbol symbols[] = {
    {"A", 1, 0, 1}, {"far", 0x00D6, 0, 2}, {"loop", 5, 0, 3}, {"start", -8192, 0, 4}, {"x", 0, 0, 5},
};

// The notes of the messages that get one, as if the line had each.
void check_notes(const std::string& line, engine::Cpu cpu)
{
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    MessageLine facts{cpu, text, symbols};
    facts.placed = true;
    facts.address = 0xFFFE;
    facts.size = 4;
    for (const char* message :
         {"Symbol Undefined on Pass 2", "Unrecognized Mnemonic", "Branch out of Range", "Indexed Addressing Assumed"}) {
        const std::optional<MessageNote> note = message_note(message, facts);
        if (!note)
            continue;
        require(!note->note.empty(), "a note says something");
        require(note->column >= 0 && note->length >= 0 &&
                    static_cast<std::size_t>(note->column + note->length) <= text.size() + 1,
                "a note's column lies in its line");
        require(!note->fix || static_cast<std::size_t>(note->fix->column - 1 + note->fix->length) <= text.size(),
                "a note's fix lies in its line");
    }
}

void check_source(const SourceTraps& found)
{
    std::int64_t last = 0;
    for (const FileTrap& t : found.traps) {
        require(t.line >= last && t.line >= 1 && t.line <= found.lines, "traps in line order, inside the file");
        require(t.text.find('\n') == std::string::npos, "a trap's text has no newline");
        last = t.line;
    }
    last = 0;
    for (const LineRun& run : found.listed) {
        require(run.first > last && run.first <= run.last && run.last <= found.lines, "listed runs ascend");
        last = run.last;
    }
}

// Each newline-ended piece of the source as one line of its own.
void check_lines(const std::string& source, engine::Cpu cpu)
{
    std::int64_t number = 0;
    for (std::size_t start = 0; start < source.size();) {
        std::size_t end = source.find('\n', start);
        end = end == std::string::npos ? source.size() : end + 1;
        const std::string line = source.substr(start, end - start);  // stops at a NUL, as a C string
        for (const Trap& trap : line_traps(line.c_str(), ++number, cpu))
            check_trap(trap, std::strlen(line.c_str()));
        check_notes(line.c_str(), cpu);
        start = end;
    }
}

// The checks as asm6801 feeds them, from pass 1 of an assembly of the
// source alone, without the words of asm6801's language: every line is
// assembled, as the text's reading takes it.
class Fed final : public engine::Sinks {
public:
    explicit Fed(TrapFeed& feed) : feed_(feed)
    {
        want_statements = false;
        want_references = false;
    }
    void pass_start(int pass) override { want_lines = pass == 1; }
    void source_bytes(int file, std::string_view bytes) override { feed_.bytes(file, bytes); }
    void line(const engine::LogicalLine& l) override { feed_.line(l); }

private:
    TrapFeed& feed_;
};

bool same(const FileTrap& a, const FileTrap& b)
{
    return a.line == b.line && std::strcmp(a.trap.name, b.trap.name) == 0 && a.trap.column == b.trap.column &&
           a.trap.message == b.trap.message && a.trap.note == b.trap.note && a.trap.fix == b.trap.fix &&
           a.text == b.text && a.chain.empty() && b.chain.empty();
}

// The fed checks take the values of names from the assembler's table as
// pass 1 stands; the text's, from that table once done, each name from the
// line after its definition on.
void check_fed(const std::string& source, engine::Cpu cpu)
{
    TrapFeed feed(cpu, 1, engine::defined_value);
    Fed sinks(feed);
    const engine::Source program{"fuzz.asm", true, source};
    const engine::Result result = engine::assemble(cpu, std::span(&program, 1), sinks);
    const std::vector<SourceTraps> fed = feed.finish();
    const SourceTraps text = source_traps(source, cpu, result.symbols());
    require(fed.size() == 1, "the fed checks have the one source");
    const SourceTraps& f = fed[0];
    require(f.lines == text.lines && f.listed == text.listed, "the fed checks count and list the text's lines");
    require(std::equal(f.traps.begin(), f.traps.end(), text.traps.begin(), text.traps.end(), same),
            "the fed checks find the text's traps");
    require(std::equal(f.waiting.begin(), f.waiting.end(), text.waiting.begin(), text.waiting.end(),
                       [](const WaitingLine& a, const WaitingLine& b) { return a.line == b.line && a.text == b.text; }),
            "the fed checks wait on the text's lines");
}

void run_one(const std::string& input)
{
    if (input.empty())
        return;
    const unsigned flags = static_cast<unsigned char>(input[0]);
    const engine::Cpu cpu = (flags & 1) != 0 ? engine::Cpu::hd6301 : engine::Cpu::hc11;
    const std::string source = input.substr(1);
    check_fed(source, cpu);
    SourceTraps found = source_traps(source, cpu);
    if (waits_for_values(std::span(&found, 1)))
        check_values(std::span(&found, 1), cpu, symbols);
    for (const FileTrap& t : found.traps)
        check_trap(t.trap, t.text.size());
    check_source(found);
    check_lines(source, cpu);
}

}  // namespace

int main(int argc, char** argv) { return fuzz::persistent_main(argc, argv, "traps-fuzz", run_one); }
