// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's own products: the statements and their wrap flag, the lines
// and their pieces, references, the symbol table, messages of
// text and file sources, both CPUs in one program, and a fatal message that
// ends one assembly and not the next.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/diagnostic.h"
#include "core/engine.h"

namespace {

struct Recorder : engine::Sinks {
    std::vector<engine::Statement> statements;  // pass 2 only; spans dropped
    std::set<std::int64_t> wraps[3];            // by pass: first lines of wrapping statements
    std::vector<std::vector<engine::Piece>> pieces;
    std::vector<std::string> texts, references, messages;
    std::string object;
    bool several = false;  // more than one source: messages name their file

    void statement(const engine::Statement& s) override
    {
        if (s.wraps)
            wraps[s.pass].insert(s.first_line);
        if (s.pass == 2) {
            statements.push_back(s);
            statements.back().bytes = {};
            for (std::uint8_t b : s.bytes)
                object += std::to_string(b) + " ";
        }
    }
    void line(const engine::LogicalLine& l) override
    {
        if (l.pass != 2)
            return;
        texts.emplace_back(l.text);
        pieces.emplace_back(l.pieces.begin(), l.pieces.end());
    }
    void reference(const engine::SymbolReference& r) override
    {
        if (r.pass == 2)
            references.push_back(std::string(r.name) + " " + std::to_string(r.line) + ":" + std::to_string(r.column));
    }
    void diagnostic(const engine::Diagnostic& d) override
    {
        std::string text;
        bare_form(d, several && d.file >= 0 ? "x.asm" : nullptr,
                  [&text](const char* p, std::size_t n) { text.append(p, n); });
        messages.push_back(std::to_string(d.pass) + " " + text);
    }
};

engine::Result assemble_text(const std::string& text, Recorder& r, engine::Cpu cpu = engine::Cpu::hc11)
{
    const std::vector<engine::Source> sources{{"x.asm", true, text}};
    return engine::assemble(cpu, sources, r);
}

int run_text(const std::string& text, Recorder& r, engine::Cpu cpu = engine::Cpu::hc11)
{
    return assemble_text(text, r, cpu).status;
}

struct WrapCase {
    const char* source;
    std::set<std::int64_t> lines;  // the statements flagged, by first line
};

// A byte placed, or reserved by rmb, at an address reached by counting past
// $FFFF rather than set by org.
TEST(EngineTest, WrapsFlagsWhatCountsPastTheTop)
{
    const WrapCase cases[] = {
        {" org $fffe\n ldx $1234\n", {2}},                            // instruction
        {" org $ffff\n fcb 1,2\n", {2}},                              // fcb
        {" org $ffff\n fdb 1\n", {2}},                                // fdb
        {" org $fffe\n fcc /abc/\n", {2}},                            // fcc
        {" org $fff0\n zmb $20\n", {2}},                              // zmb
        {" org $fff0\n bsz $11\n", {2}},                              // bsz
        {" org $ffff\n fill 0,2\n", {2}},                             // fill
        {" org $ffc0\n zmb 65\n", {2}},                               // the byte after the listing's 64
        {" org $ffc0\n zmb 64\n", {}},                                // 64 bytes up to $FFFF
        {" org $fff0\n rmb $11\n", {2}},                              // an rmb block past the top
        {" org $fff0\n rmb $10\n", {}},                               // an rmb block up to $FFFF
        {" org $1000\n rmb -1\n", {2}},                               // 65535 bytes reserved
        {" org $fffe\n fdb 1\n", {}},                                 // the program ends at $FFFF
        {" org $fffe\n fdb 1\n nop\n nop\n", {3}},                    // the first byte at $0000 only
        {" org $fff0\n rmb $10\n nop\n", {3}},                        // after a block up to $FFFF
        {" org $ffff\n fcb 1\nx equ 5\n* c\n opt nol\n nop\n", {6}},  // lines placing nothing between
        {" org $fffe\n fdb 1\n org 0\n nop\n", {}},                   // set by org
        {" org $fffe\n fdb 1\n rmb 0\n nop\n", {4}},                  // an empty block places nothing
        {" nop\n", {}},                                               // $0000 at the start
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.source);
        Recorder r;
        EXPECT_EQ(run_text(c.source, r), 0);
        EXPECT_EQ(r.wraps[2], c.lines);
        EXPECT_EQ(r.wraps[1], c.lines);
    }
}

// Address, size, reserved block, cycles with opt c off, the physical lines of
// a joined statement, references by byte column, the symbol table.
TEST(EngineTest, StatementsLinesReferencesAndSymbols)
{
    Recorder r;
    const char* text = " org $100\nstart ldaa #1\n rmb 4\n fdb start\\\n,fin\nfin equ *\n";
    const engine::Result result = assemble_text(text, r);
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(r.statements.size(), 5u);
    const auto& ldaa = r.statements[1];
    EXPECT_EQ(ldaa.address, 0x100);
    EXPECT_EQ(ldaa.size, 2u);
    EXPECT_EQ(ldaa.cycles, 2);
    EXPECT_TRUE(ldaa.listed);
    const auto& rmb = r.statements[2];
    EXPECT_EQ(rmb.address, 0x102);
    EXPECT_EQ(rmb.size, 0u);
    EXPECT_EQ(rmb.reserved, 4u);
    const auto& fdb = r.statements[3];
    EXPECT_EQ(fdb.address, 0x106);
    EXPECT_EQ(fdb.first_line, 4);
    EXPECT_EQ(fdb.last_line, 5);
    EXPECT_EQ(fdb.size, 4u);
    EXPECT_EQ(r.object, "134 1 1 0 1 10 ");
    EXPECT_EQ(r.texts[3], " fdb start,fin");
    ASSERT_EQ(r.pieces[3].size(), 2u);
    EXPECT_EQ(r.pieces[3][0].line, 4);
    EXPECT_EQ(r.pieces[3][0].offset, 0u);
    EXPECT_EQ(r.pieces[3][1].line, 5);
    EXPECT_EQ(r.pieces[3][1].offset, 10u);
    EXPECT_EQ(r.references, (std::vector<std::string>{"start 5:5", "fin 5:11"}));
    const std::vector<engine::Symbol>& table = result.symbols();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].name, "fin");
    EXPECT_EQ(table[0].line, 6);
    EXPECT_EQ(table[1].name, "start");
    EXPECT_EQ(table[1].value, 256);
    EXPECT_EQ(table[1].file, 0);
}

// The table sorts by the names' bytes (upper case first), also where names
// share their first eight bytes or one is the other's start.
TEST(EngineTest, SymbolsSortByTheirBytes)
{
    const std::vector<std::string> sorted = {".x",       "Loop",      "Z",         "_x",
                                             "a",        "a.",        "a_",        "abcdefg",
                                             "abcdefgh", "abcdefgh0", "abcdefgh1", "abcdefghijklmn",
                                             "abcdefghijklmno", "abcdefgi", "loop"};
    std::string text;
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        text += *name + " nop\n";
    Recorder r;
    const engine::Result result = assemble_text(text, r);
    ASSERT_EQ(result.status, 0);
    std::vector<std::string> names;
    for (const engine::Symbol& s : result.symbols())
        names.emplace_back(s.name);
    EXPECT_EQ(names, sorted);
}

TEST(EngineTest, MessagesOfTextAndMissingSources)
{
    Recorder r;
    r.several = true;
    const std::vector<engine::Source> sources{{"x.asm", true, " nop\n bad\n"}, {"/nonexistent/y.asm", false, {}}};
    const engine::Result result = engine::assemble(engine::Cpu::hc11, sources, r);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"1 x.asm,2: Unrecognized Mnemonic\n",
                                                    "1 as: can't open /nonexistent/y.asm\n"}));
    EXPECT_TRUE(result.symbols().empty());
}

TEST(EngineTest, BothCpusInOneProgram)
{
    Recorder hd;
    EXPECT_EQ(run_text(" slp\n", hd, engine::Cpu::hd6301), 0);
    EXPECT_EQ(hd.object, "26 ");
    Recorder hc;
    EXPECT_EQ(run_text(" slp\n", hc, engine::Cpu::hc11), 1);
    EXPECT_EQ(hc.messages, (std::vector<std::string>{"1 1: Unrecognized Mnemonic\n"}));
}

// A device that never ends is kept for pass 2 up to 64 MiB: the assembly
// then ends with 255, and the next one runs as in a fresh process.
TEST(EngineTest, FatalEndsOneAssemblyOnly)
{
    Recorder r;
    const std::vector<engine::Source> sources{{"/dev/zero", false, {}}};
    EXPECT_EQ(engine::assemble(engine::Cpu::hc11, sources, r).status, 255);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.back(),
              "1 as: can't read /dev/zero: more than 64 MiB from a source that is not a regular file\n");
    Recorder again;
    const engine::Result result = assemble_text("a nop\n", again);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(again.object, "1 ");
    EXPECT_EQ(result.symbols().size(), 1u);
    // A result read after the next assembly started has no table left.
    const engine::Result unread = assemble_text("b nop\n", again);
    Recorder later;
    EXPECT_EQ(run_text("c nop\n", later), 0);
    EXPECT_TRUE(unread.symbols().empty());
}

// A sink cannot start an assembly inside one: it is refused, and the
// running one is not disturbed.
TEST(EngineTest, AssemblyInsideASinkIsRefused)
{
    struct Nested : Recorder {
        int inner = -1;
        std::vector<std::string> inner_messages;
        void listing_line(std::string_view) override
        {
            Recorder r;
            inner = run_text(" nop\n", r);
            inner_messages = r.messages;
        }
    } outer;
    outer.listing = true;
    EXPECT_EQ(run_text(" fcb 1\n", outer), 0);
    EXPECT_EQ(outer.inner, 255);
    EXPECT_EQ(outer.inner_messages, (std::vector<std::string>{"0 as: an assembly is already running\n"}));
    EXPECT_EQ(outer.object, "1 ");
}

// Switched off, lines, statements and references are not handed over; the
// messages still are.
TEST(EngineTest, SwitchesLeaveOutWhatIsNotWanted)
{
    Recorder r;
    r.want_lines = r.want_statements = r.want_references = false;
    EXPECT_EQ(run_text("a fcb a\n bad\n", r), 1);
    EXPECT_TRUE(r.texts.empty());
    EXPECT_TRUE(r.statements.empty());
    EXPECT_TRUE(r.references.empty());
    EXPECT_EQ(r.messages, (std::vector<std::string>{"1 2: Unrecognized Mnemonic\n"}));
}

// Everything an assembly hands over, in order, as one text.
struct Transcript : engine::Sinks {
    std::string text;
    Transcript() { listing = true; }
    void diagnostic(const engine::Diagnostic& d) override
    {
        text += "D" + std::to_string(d.pass) + " ";
        bare_form(d, nullptr, [this](const char* p, std::size_t n) { text.append(p, n); });
    }
    void listing_line(std::string_view line) override { text += "L " + std::string(line); }
    void record(std::uint16_t address, std::span<const std::uint8_t> bytes) override
    {
        text += "R" + std::to_string(address) + ":" + std::string(bytes.begin(), bytes.end()) + "\n";
    }
    void object_end() override { text += "E\n"; }
    void line(const engine::LogicalLine& l) override
    {
        text += "T" + std::to_string(l.line) + " " + std::string(l.text) + "|" + std::to_string(l.pieces.size()) + "\n";
    }
    void statement(const engine::Statement& s) override
    {
        text += "S" + std::to_string(s.first_line) + "-" + std::to_string(s.last_line) + " " +
                std::to_string(s.address) + " " + std::to_string(s.size) + " " + std::to_string(s.reserved) + " " +
                std::to_string(s.cycles) + (s.wraps ? " w" : "") + "\n";
    }
    void reference(const engine::SymbolReference& r) override
    {
        text += "F" + std::string(r.name) + "@" + std::to_string(r.column) + "\n";
    }
};

// A program of random lines, from pieces that reach every part of the core:
// labels, instructions of each form, data, moves of the counter near the
// top, forward references, errors, continuations, CR LF, NUL bytes.
std::string random_program(std::mt19937& rng)
{
    static const char* const pieces[] = {"start",
                                         "lp:",
                                         " ldaa #1",
                                         " ldx 5,y",
                                         " staa fwd",
                                         " bra start",
                                         " fcb 1,2,300",
                                         " fdb start,fwd",
                                         " fcc /text/",
                                         " zmb 3",
                                         " rmb 70000",
                                         " org $fff0",
                                         " org $fffe",
                                         " opt c",
                                         " opt nol",
                                         " opt l",
                                         "fwd equ *",
                                         " bset 5 #1",
                                         " brclr 1,x #2 lp",
                                         " bogus",
                                         "* comment",
                                         "",
                                         "\\",
                                         " fcb 1,\\",
                                         "\r",
                                         "NUL",
                                         " ldaa 'x",
                                         " jmp >start",
                                         " ldab <fwd",
                                         " fill 1,40"};
    std::string text;
    const int lines = static_cast<int>(rng() % 40);
    for (int i = 0; i < lines; ++i) {
        const int parts = 1 + static_cast<int>(rng() % 2);
        for (int k = 0; k < parts; ++k) {
            const std::string piece = pieces[rng() % std::size(pieces)];
            text += piece == "NUL" ? std::string(1, '\0') : piece;
        }
        text += '\n';
    }
    return text;
}

// The same program gives the same transcript as text or as a file, and
// again when assembled a second time: no state of a run reaches the next.
TEST(EngineTest, TextFileAndRepeatAgreeOnRandomPrograms)
{
    std::mt19937 rng(6801);
    const std::string path = testing::TempDir() + "engine_random_" + std::to_string(getpid()) + ".asm";
    int through_pass_2 = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string program = random_program(rng);
        SCOPED_TRACE(program);
        std::ofstream(path, std::ios::binary) << program;
        const engine::Cpu cpu = round % 3 == 0 ? engine::Cpu::hd6301 : engine::Cpu::hc11;
        Transcript from_text, from_file, again;
        const std::vector<engine::Source> text{{path, true, program}};
        const std::vector<engine::Source> file{{path, false, {}}};
        const int status = engine::assemble(cpu, text, from_text).status;
        through_pass_2 += from_text.text.find("E\n") != std::string::npos;
        EXPECT_EQ(engine::assemble(cpu, file, from_file).status, status);
        EXPECT_EQ(engine::assemble(cpu, text, again).status, status);
        EXPECT_EQ(from_file.text, from_text.text);
        EXPECT_EQ(again.text, from_text.text);
    }
    std::remove(path.c_str());
    // The seed gives 62 programs without a pass-1 error: the property covers
    // pass 2 too.
    EXPECT_GE(through_pass_2, 30);
}

// The switches are read as each pass starts: the lines of pass 1 alone.
TEST(EngineTest, SwitchesAreReadAtEachPass)
{
    struct PassOne : Recorder {
        int passes_seen[3] = {};
        void pass_start(int pass) override { want_lines = pass == 1; }
        void line(const engine::LogicalLine& l) override { ++passes_seen[l.pass]; }
    } r;
    EXPECT_EQ(run_text(" nop\n nop\n", r), 0);
    EXPECT_EQ(r.passes_seen[1], 2);
    EXPECT_EQ(r.passes_seen[2], 0);
}

}  // namespace
