// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801's command line: what each form of option sets, the names an
// output takes by default, and every usage error with the first one told.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/options.h"

namespace {

struct Parsed {
    Action action;
    Options options;
    std::string problem;
};

Parsed parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "asm6801");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Parsed p{};
    p.action = parse_options(static_cast<int>(words.size()), argv.data(), p.options, p.problem);
    return p;
}

TEST(ParseOptions, Assembly)
{
    const struct {
        std::vector<std::string> words;
        engine::Cpu cpu;
        std::string object, listing, map, format;
    } cases[] = {
        {{"main.asm"}, engine::Cpu::hc11, "main.s19", "", "", "srec"},
        {{"-m", "hd6301", "-o", "out.hex", "a.asm"}, engine::Cpu::hd6301, "out.hex", "", "", "ihex"},
        {{"-mhd6301", "-m68hc11", "a.asm"}, engine::Cpu::hc11, "a.s19", "", "", "srec"},
        {{"--lis=a.lst", "--fo=binary", "a.asm"}, engine::Cpu::hc11, "a.s19", "a.lst", "", "binary"},
        {{"-o", "A.BIN", "a.asm"}, engine::Cpu::hc11, "A.BIN", "", "", "binary"},
        {{"-o", "a.mot", "-O", "tektronix", "a.asm"}, engine::Cpu::hc11, "a.mot", "", "", "tektronix"},
        {{"-l", "-", "--map", "m", "-", "-o", "o.ihx"}, engine::Cpu::hc11, "o.ihx", "-", "m", "ihex"},
        {{"src.v1/prog"}, engine::Cpu::hc11, "src.v1/prog.s19", "", "", "srec"},
        {{"lib/a.b.asm", "x.asm"}, engine::Cpu::hc11, "lib/a.b.s19", "", "", "srec"},
        {{".hidden"}, engine::Cpu::hc11, ".hidden.s19", "", "", "srec"},
        {{"--", "-o"}, engine::Cpu::hc11, "-o.s19", "", "", "srec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " ... " + c.words.back());
        const Parsed p = parse(c.words);
        ASSERT_EQ(p.action, Action::assemble) << p.problem;
        EXPECT_EQ(p.options.cpu, c.cpu);
        EXPECT_EQ(p.options.named(Output::object), c.object);
        EXPECT_EQ(p.options.named(Output::listing), c.listing);
        EXPECT_EQ(p.options.named(Output::map), c.map);
        EXPECT_EQ(p.options.format->name, c.format);
    }
}

TEST(ParseOptions, Switches)
{
    const Parsed p = parse({"-Werror", "-q", "--noice=n", "--xref", "x", "a.asm", "b.asm"});
    ASSERT_EQ(p.action, Action::assemble) << p.problem;
    EXPECT_TRUE(p.options.traps.fails(nullptr));
    EXPECT_TRUE(p.options.quiet);
    EXPECT_EQ(p.options.named(Output::noice), "n");
    EXPECT_EQ(p.options.named(Output::xref), "x");
    EXPECT_EQ(p.options.sources, (std::vector<std::string>{"a.asm", "b.asm"}));
    EXPECT_FALSE(parse({"-W", "error", "a.asm"}).problem.size());
    EXPECT_TRUE(parse({"-W", "error", "a.asm"}).options.traps.fails(nullptr));
}

TEST(ParseOptions, HelpAndVersionNeedNoSource)
{
    EXPECT_EQ(parse({"--help"}).action, Action::help);
    EXPECT_EQ(parse({"-V", "-h"}).action, Action::version);
    EXPECT_EQ(parse({"-h", "-V", "a.asm"}).action, Action::help);
}

TEST(ParseOptions, UsageErrors)
{
    const struct {
        std::vector<std::string> words;
        std::string problem;
    } cases[] = {
        {{}, "no input files"},
        {{"-"}, "no object file name for standard input (give one with -o)"},
        {{"--cpu=z80", "a.asm"}, "unknown CPU 'z80' (choose 68hc11 or hd6301)"},
        {{"-O", "elf", "a.asm"}, "unknown format 'elf' (choose ascii-hex, binary, ihex, srec or tektronix)"},
        {{"-o", "", "a.asm"}, "option '-o' needs a file name, not an empty one"},
        {{"--map=", "a.asm"}, "option '--map' needs a file name, not an empty one"},
        {{"--xref", "", "a.asm"}, "option '--xref' needs a file name, not an empty one"},
        {{"", "a.asm"}, "a source file needs a name, not an empty one"},
        {{"-o", "x", "-l", "x", "a.asm"}, "'x' is named for two outputs"},
        {{"-o", "./x", "--noice", "x", "a.asm"}, "'./x' is named for two outputs"},
        {{"-o", "-", "-l", "-", "a.asm"}, "'-' is named for two outputs"},
        {{"a.asm", "-l"}, "option '-l' needs an argument"},
        {{"a.asm", "--map"}, "option '--map' needs an argument"},
        {{"--quiet=1", "a.asm"}, "option '--quiet' takes no argument"},
        {{"--bogus", "a.asm"}, "unknown option '--bogus'"},
        {{"--maps=x", "a.asm"}, "unknown option '--maps=x'"},
        {{"--noi", "a.asm"}, "no input files"},  // --noice, whose file is a.asm
        {{"-Wbogus", "a.asm"},
         "unknown warning option '-Wbogus' (-Werror, -Wno-traps, or -Wno-NAME with a NAME of asm6801(1))"},
        // the first problem is told, and a problem outweighs --help
        {{"-m", "z", "-O", "q", "a.asm"}, "unknown CPU 'z' (choose 68hc11 or hd6301)"},
        {{"-h", "-x"}, "unknown option '-x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const Parsed p = parse(c.words);
        EXPECT_EQ(p.action, Action::usage_error);
        EXPECT_EQ(p.problem, c.problem);
    }
}

// A source named for an output is neither written nor claimed as stale.
TEST(ParseOptions, SourceIsNoOutput)
{
    const std::string source = testing::TempDir() + "options_test_source.asm";
    std::ofstream(source) << " nop\n";
    const Parsed p = parse({"-o", "o.s19", "-l", source, "--map", source, source});
    EXPECT_EQ(p.action, Action::usage_error);
    EXPECT_EQ(p.problem, "'" + source + "' is a source: it cannot be an output too");
    EXPECT_EQ(p.options.named(Output::listing), "");
    EXPECT_EQ(p.options.named(Output::map), "");
    EXPECT_EQ(p.options.named(Output::object), "o.s19");
    std::remove(source.c_str());
}

TEST(ParseOptions, HelpTellsEachOutputAndExtension)
{
    const std::string help = help_text();
    for (const char* option : {"--output=OUT", "--listing=LISTING", "--map=FILE", "--noice=FILE", "--xref=FILE"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("\nExtensions: .s19 .srec .mot (srec), .hex .ihx (ihex), .bin (binary).\n"), std::string::npos);
    EXPECT_EQ(extension_names(), ".s19 .srec .mot (srec), .hex .ihx (ihex), .bin (binary)");
}

}  // namespace
