// SPDX-License-Identifier: GPL-3.0-or-later
// The line reader: pieces of at most 253 characters, continuation lines and
// their shared room, CR LF line ends; and the splitting of a line into fields.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "support.h"

namespace {

struct ReadLine {
    std::int64_t num;  // Line_num after the read
    std::string text;
    bool operator==(const ReadLine&) const = default;
};

void PrintTo(const ReadLine& l, std::ostream* os)
{
    *os << "{" << l.num << ", " << testing::PrintToString(l.text) << "}";
}

struct Reading {
    std::vector<ReadLine> lines;
    std::string diagnostics;
};

std::string xs(int n) { return std::string(n, 'x'); }

std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class ReaderTest : public CoreTest {
protected:
    std::string write_source(const std::string& bytes)
    {
        // ctest runs the tests of this file in parallel processes, and other
        // builds' suites may run beside: the process and the test's own name
        // keep their files apart.
        const std::string path = testing::TempDir() + "reader_" + std::to_string(getpid()) + "_" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 "_" + std::to_string(files_++) + ".asm";
        std::ofstream(path, std::ios::binary) << bytes;
        paths_.push_back(path);
        return path;
    }

    // Reads the whole file as getaline delivers it, as make_pass would.
    Reading read_all(const std::string& bytes)
    {
        Reading r;
        const std::string path = write_source(bytes);
        if (!source_open(path.c_str())) {
            ADD_FAILURE() << "cannot open " << path;
            return r;
        }
        Line_num = 0;
        StdoutCapture out;
        while (getaline())
            r.lines.push_back({Line_num, Line});
        source_close();
        r.diagnostics = out.text();
        return r;
    }

    void TearDown() override
    {
        for (const std::string& p : paths_)
            std::remove(p.c_str());
        CoreTest::TearDown();
    }

private:
    int files_ = 0;
    std::vector<std::string> paths_;
};

struct ReadCase {
    const char* name;
    std::string source;
    std::vector<ReadLine> lines;
    std::string warnings = "";
    bool crlf_alike = true;  // the same source with CR LF line ends reads alike
};

const std::string too_long = "1: Warning --- Continuation too long\n";

const std::vector<ReadCase> read_cases = {
    {"plain lines", "a\nb\n", {{1, "a\n"}, {2, "b\n"}}},
    {"empty lines count", "\n\nx\n", {{1, "\n"}, {2, "\n"}, {3, "x\n"}}},
    {"last line without newline", "a\nlast:", {{1, "a\n"}, {2, "last:"}}},
    {"empty file", "", {}},
    // continuations: the backslash and the newline vanish, nothing is added
    {"continued statement", "fcb 1,2,\\\n3,4\n", {{2, "fcb 1,2,3,4\n"}}},
    {"leading blanks kept", "a\\\n  b\n", {{2, "a  b\n"}}},
    {"three pieces", "a\\\nb\\\nc\nd\n", {{3, "abc\n"}, {4, "d\n"}}},
    {"backslash then blank", "abc\\ \n", {{1, "abc\\ \n"}}},
    {"backslash alone is a piece of 2", "\\\nx\n", {{1, "\\\n"}, {2, "x\n"}}},
    {"blank and backslash is a piece of 3", " \\\nx\n", {{2, " x\n"}}},
    {"end of file after a backslash", "a\nb\\\n", {{1, "a\n"}}},
    {"end of file inside a continuation", "a\\\nb\\\n", {}},
    // the read limit: 253 characters, newline included
    {"252 characters fit", xs(252) + "\n", {{1, xs(252) + "\n"}}},
    {"253 characters leave the newline", xs(253) + "\n", {{1, xs(253)}, {2, "\n"}}},
    {"long line in pieces", xs(300) + "\nz\n", {{1, xs(253)}, {2, xs(47) + "\n"}, {3, "z\n"}}},
    // continuation room: 254, less the length of every piece continued
    {"second piece limited by the room",
     xs(198) + "\\\n" + std::string(60, 'y') + "\n",
     {{2, xs(198) + std::string(53, 'y')}, {3, std::string(7, 'y') + "\n"}}},
    {"room 3 is enough", xs(249) + "\\\nabcd\n", {{2, xs(249) + "ab"}, {3, "cd\n"}}},
    {"room 2 warns and takes one character",
     xs(250) + "\\\nabcd\n",
     {{2, xs(250) + "a"}, {3, "bcd\n"}},
     too_long},
    {"room 1 warns and takes nothing",
     xs(251) + "\\\nabcd\n",
     {{2, xs(251)}, {3, "abcd\n"}},
     too_long},
    {"room 1 read never fails, even at end of file", xs(251) + "\\\n", {{2, xs(251)}}, too_long},
    {"backslash next-to-last of a piece without newline",
     xs(251) + "\\yz\n",
     {{2, xs(251)}, {3, "z\n"}},
     too_long},
    {"three pieces use up the room",
     xs(98) + "\\\n" + xs(98) + "\\\n" + std::string(60, 'y') + "\n",
     {{3, xs(196) + std::string(53, 'y')}, {4, std::string(7, 'y') + "\n"}}},
    // a carriage return that does not end a line is text
    {"lone CR inside a line", "ab\rcd\n", {{1, "ab\rcd\n"}}},
    {"lone CR at end of file", "ab\r", {{1, "ab\r"}}},
    {"CR after a CR LF", "a\n\rb\n", {{1, "a\n"}, {2, "\rb\n"}}},
    {"CR before CR LF", "ab\r\r\n", {{1, "ab\r\n"}}, "", false},
    {"CR LF alone is a newline", "ab\r\ncd\r\n", {{1, "ab\n"}, {2, "cd\n"}}, "", false},
    // a NUL byte ends the text of its piece, and the continuation test looks there
    {"NUL cuts a piece short, the next line continues",
     std::string("ab\0cd\\\nef\\\ngh\n", 14),
     {{1, "ab"}, {3, "efgh\n"}}},
    {"backslash next-to-last before a NUL continues",
     std::string("ab\\x\0yz\ncd\n", 11),
     {{2, "abcd\n"}}},
};

TEST_F(ReaderTest, PiecesAndContinuations)
{
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(c.name);
        const Reading lf = read_all(c.source);
        EXPECT_EQ(lf.lines, c.lines);
        EXPECT_EQ(lf.diagnostics, c.warnings);
        if (c.crlf_alike) {
            SCOPED_TRACE("with CR LF line ends");
            const Reading crlf = read_all(with_crlf(c.source));
            EXPECT_EQ(crlf.lines, c.lines);
            EXPECT_EQ(crlf.diagnostics, c.warnings);
        }
    }
    EXPECT_EQ(Err_count, 0);  // "Continuation too long" is a warning only
}

// However the reader buffers its input, a CR LF pair split at a block
// boundary is still one line end, also right after a backslash.
TEST_F(ReaderTest, CrLfAtEveryBufferBoundary)
{
    for (int shift = 10; shift <= 20; ++shift) {
        for (int offset : {-2, -1, 0, 1}) {
            for (bool continued : {false, true}) {
                // the CR of the last line but one sits at byte cr_at of the CR LF file
                const int cr_at = (1 << shift) + offset;
                SCOPED_TRACE(std::to_string(cr_at) + (continued ? " after a backslash" : ""));
                const int full = (cr_at - 2) / 102;  // lines of 100 x and CR LF
                const int rest = cr_at - full * 102;
                std::string lf;
                for (int i = 0; i < full; ++i)
                    lf += xs(100) + "\n";
                lf += (continued ? xs(rest - 1) + "\\" : xs(rest)) + "\n" + "tail\n";
                const Reading a = read_all(lf);
                const Reading b = read_all(with_crlf(lf));
                ASSERT_EQ(with_crlf(lf)[cr_at], '\r');
                EXPECT_TRUE(a.lines == b.lines);
                ASSERT_EQ(b.lines.size(), static_cast<std::size_t>(full + (continued ? 1 : 2)));
                EXPECT_EQ(b.lines.back(), (ReadLine{full + 2, (continued ? xs(rest - 1) : "") + "tail\n"}));
            }
        }
    }
}

// A line's text ends at its first NUL byte wherever the reader's blocks
// begin and end: before, at and after a boundary inside the line.
TEST_F(ReaderTest, NulAtEveryBufferBoundary)
{
    for (int nul_offset : {-3, -1, 0, 1, 3}) {
        const int boundary = 1 << 16;
        const int nul_at = boundary + nul_offset;
        SCOPED_TRACE(nul_at);
        const int start = boundary - 10;  // the line holding the NUL starts here
        const int full = start / 100;     // lines of 99 x and a newline
        std::string src;
        for (int i = 0; i < full; ++i)
            src += xs(99) + "\n";
        src += xs(start - full * 100 - 1) + "\n";
        src += xs(nul_at - start) + std::string("\0after\0\n", 8) + "ta\\\nil\n";
        ASSERT_EQ(src[nul_at], '\0');
        const Reading r = read_all(src);
        ASSERT_EQ(r.lines.size(), static_cast<std::size_t>(full + 3));
        EXPECT_EQ(r.lines[full + 1], (ReadLine{full + 2, xs(nul_at - start)}));
        EXPECT_EQ(r.lines[full + 2], (ReadLine{full + 4, "tail\n"}));
    }
}

// A large file of every line length around the limit, with continuations,
// reads the same with either line end.
TEST_F(ReaderTest, LongFileReadsAlikeWithCrLf)
{
    std::string lf;
    for (int i = 0; i < 3000; ++i) {
        const int len = (i * 37) % 300;
        std::string line(len, static_cast<char>('a' + i % 26));
        if (i % 7 == 0 && len > 0)
            line.back() = '\\';
        lf += line + "\n";
    }
    const Reading a = read_all(lf);
    const Reading b = read_all(with_crlf(lf));
    EXPECT_EQ(a.lines.size(), b.lines.size());
    EXPECT_TRUE(a.lines == b.lines);
    EXPECT_EQ(a.diagnostics, b.diagnostics);
}

// ---- parse_line -------------------------------------------------------------

struct SplitCase {
    std::string line;
    int statement;
    const char* label;
    const char* op;
    const char* operand;
    const char* diagnostics = "";
};

const char* const kept = "kept";

const std::vector<SplitCase> split_cases = {
    {"loop: ldaa #1 ; load\n",      1, "loop",  "ldaa", "#1 ; load"},
    {"loop ldaa #1\n",              1, "loop",  "ldaa", "#1"},
    {"loop:: nop\n",                1, "loop:", "nop",  ""},
    {" LDAA\t$10,X  \n",            1, "",      "ldaa", "$10,X  "},
    {"Loop\tLdAa\t\t#'A\n",         1, "Loop",  "ldaa", "#'A"},
    {"Loop\n",                      1, "Loop",  "",     ""},
    {"last:",                       1, "last",  "",     ""},
    {"   \n",                       1, "",      "",     ""},
    {" nop   \n",                   1, "",      "nop",  ""},
    {"a b c d\n",                   1, "a",     "b",    "c d"},
    {" * not a comment\n",          1, "",      "*",    "not a comment"},
    {"\t; text\n",                  1, "",      ";",    "text"},
    {"x fcc /a\rb/\n",              1, "x",     "fcc",  "/a\rb/"},
    {"* comment\n",                 0, kept,    kept,   kept},
    {"*\n",                         0, kept,    kept,   kept},
    {"\n",                          0, kept,    kept,   kept},
    // a label has room for 15 characters, one trailing colon not counted
    {"abcdefghijklmno nop\n",       1, "abcdefghijklmno", "nop", ""},
    {"abcdefghijklmno: nop\n",      1, "abcdefghijklmno", "nop", ""},
    {"abcdefghijklmnop nop\n",      1, "", "nop", "", "7: Label too long\n"},
    {"abcdefghijklmnop: equ 5\n",   1, "", "equ", "5", "7: Label too long\n"},
    {"abcdefghijklmno:: nop\n",     1, "", "nop", "", "7: Label too long\n"},
    {std::string(200, 'q') + " nop 1\n", 1, "", "nop", "1", "7: Label too long\n"},
    // a mnemonic has room for 9 and is cut there
    {" abcdefghi x\n",              1, "",      "abcdefghi", "x"},
    {" ABCDEFGHIJK x\n",            1, "",      "abcdefghi", "x"},
    {" " + std::string(200, 'M') + " y\n", 1, "", "mmmmmmmmm", "y"},
};

TEST_F(ReaderTest, ParseLineSplitsFields)
{
    for (const SplitCase& c : split_cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        std::strcpy(Line, c.line.c_str());
        std::strcpy(Label, kept);
        std::strcpy(Op, kept);
        std::strcpy(Operand, kept);
        Err_count = 0;
        StdoutCapture out;
        EXPECT_EQ(parse_line(), c.statement);
        EXPECT_STREQ(Label, c.label);
        EXPECT_STREQ(Op, c.op);
        EXPECT_STREQ(Operand, c.operand);
        EXPECT_EQ(out.text(), c.diagnostics);
        EXPECT_EQ(Err_count, c.diagnostics[0] == '\0' ? 0 : 1);
    }
}

}  // namespace
