// SPDX-License-Identifier: GPL-3.0-or-later
// Positions in UTF-16 units, their clamping, edits, and the other small
// pieces of text handling: URIs and the words of a program file.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>

#include "lsp/document.h"
#include "lsp/uri.h"
#include "lsp/utf8.h"
#include "lsp/words.h"

namespace {

// "é" is two bytes and one unit, "😀" four bytes and two units.
const std::string text = "a\xC3\xA9" "b\r\n\xF0\x9F\x98\x80x\rlast\n";

TEST(Document, Offsets)
{
    const Document doc(text);
    ASSERT_EQ(doc.lines(), 4u);
    struct {
        Position p;
        std::size_t offset;
    } cases[] = {
        {{0, 0}, 0},   {{0, 1}, 1},   {{0, 2}, 3},  {{0, 3}, 4},
        {{0, 99}, 4},                      // past the end of the line: its end
        {{1, 0}, 6},   {{1, 1}, 6},        // inside a surrogate pair: its start
        {{1, 2}, 10},  {{1, 3}, 11},
        {{2, 0}, 12},  {{2, 4}, 16},  {{3, 0}, 17},
        {{9, 9}, 17},                      // past the last line: the end of the text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doc.offset(c.p), c.offset) << c.p.line << ":" << c.p.character;
    }
    EXPECT_EQ(doc.position(4), (Position{0, 3}));
    EXPECT_EQ(doc.position(5), (Position{0, 3}));  // the CR of CR LF: the line's end
    EXPECT_EQ(doc.position(10), (Position{1, 2}));
    EXPECT_EQ(doc.position(99), (Position{3, 0}));
}

TEST(Document, LineEnds)
{
    struct {
        const char* text;
        std::size_t lines;
    } cases[] = {{"", 1}, {"a", 1}, {"a\n", 2}, {"a\r", 2}, {"a\r\n", 2}, {"\r\r\n\n", 4}, {"a\rb\nc", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Document(c.text).lines(), c.lines) << c.text;
}

TEST(Document, Edits)
{
    Document doc("one\ntwo\n");
    doc.replace({1, 0}, {1, 3}, "2");
    EXPECT_EQ(doc.text(), "one\n2\n");
    doc.replace({0, 3}, {1, 0}, "");
    EXPECT_EQ(doc.text(), "one2\n");
    doc.replace({5, 0}, {7, 0}, "end");  // clamped to the end
    EXPECT_EQ(doc.text(), "one2\nend");
    doc.replace({0, 2}, {0, 0}, "");  // a range given backwards
    EXPECT_EQ(doc.text(), "e2\nend");
}

// An edit finds again only the line starts next to it: after any edits a
// document has the lines of its text read whole.
TEST(Document, EditedLinesAreTheWholeTextsLines)
{
    std::mt19937 random(30);
    const char* const pieces[] = {"a", "\r", "\n", "\r\n", "\xC3\xA9"};
    const auto some = [&](unsigned most) {
        std::string s;
        for (unsigned k = random() % (most + 1); k > 0; --k)
            s += pieces[random() % std::size(pieces)];
        return s;
    };
    for (int round = 0; round < 500; ++round) {
        Document doc(some(12));
        for (int edit = 0; edit < 6; ++edit) {
            const Position from{random() % 5, random() % 4};
            const Position to{random() % 5, random() % 4};
            doc.replace(from, to, some(4));
            const Document whole(doc.text());
            ASSERT_EQ(doc.lines(), whole.lines()) << round << "." << edit;
            for (std::size_t i = 0; i < whole.lines(); ++i)
                ASSERT_EQ(doc.line_start(i), whole.line_start(i)) << round << "." << edit << " line " << i;
        }
    }
}

TEST(Utf8, InvalidBytesAreOneUnitEach)
{
    EXPECT_TRUE(valid_utf8("a\xC3\xA9"));
    const char* bad[] = {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\x80"};
    for (const char* b : bad) {
        EXPECT_FALSE(valid_utf8(b)) << b;
        EXPECT_EQ(utf16_length(b), std::strlen(b)) << b;
    }
}

TEST(Uri, RoundTrip)
{
    std::string path;
    EXPECT_TRUE(uri_to_path("file:///a%20b/./c/../d.asm", path));
    EXPECT_EQ(path, "/a b/d.asm");
    EXPECT_TRUE(uri_to_path("file://localhost/x", path));
    EXPECT_EQ(path, "/x");
    EXPECT_FALSE(uri_to_path("untitled:1", path));
    EXPECT_FALSE(uri_to_path("file://host/x", path));
    EXPECT_FALSE(uri_to_path("file:///a%00b", path));
    EXPECT_FALSE(uri_to_path("file:///a%4", path));
    EXPECT_EQ(path_to_uri("/a b/\xC3\xA9.asm"), "file:///a%20b/%C3%A9.asm");
    EXPECT_EQ(normal_path("../x//y", "/p/q"), "/p/x/y");
    EXPECT_EQ(folder_of("/x"), "/");
}

TEST(Words, AsTheShellSplitsThem)
{
    struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"  -m hd6301\ta.asm  ", {"-m", "hd6301", "a.asm"}},
        {"'my prog.asm' \"x y\"", {"my prog.asm", "x y"}},
        {"a\\ b 'it''s' \"\\$\\a\\\\\"", {"a b", "its", "$\\a\\"}},
        {"''", {""}},
        {"a'b'c", {"abc"}},
        {"#x", {"#x"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        std::string problem;
        EXPECT_TRUE(split_words(c.line, words, problem)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::string problem;
    for (const char* bad : {"'open", "\"open", "end\\"}) {
        EXPECT_FALSE(split_words(bad, words, problem)) << bad;
        EXPECT_FALSE(problem.empty());
    }
}

}  // namespace
