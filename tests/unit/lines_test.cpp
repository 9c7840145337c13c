// SPDX-License-Identifier: GPL-3.0-or-later
// The line cutter over its two sources. The assembler's file source comes in
// 64 KiB blocks, which a line, a CR LF pair or a NUL may straddle, and a
// pipe's text is kept in pass 1 and read again in pass 2 as one block; the
// front end's memory source is one block from the start. Cut from any of
// them, a source gives the same lines under the same numbers.
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "core/logical_lines.h"
#include "support.h"

namespace {

using Lines = std::vector<std::pair<std::int64_t, std::string>>;

Lines read_source(const char* name)
{
    Lines lines;
    if (!source_open(name)) {
        ADD_FAILURE() << "cannot open " << name;
        return lines;
    }
    Line_num = 0;
    StdoutCapture out;  // "Continuation too long"
    while (getaline())
        lines.emplace_back(Line_num, std::string(Line));
    source_close();
    return lines;
}

Lines from_file(const std::string& bytes)
{
    const std::string path = testing::TempDir() + "lines_" + std::to_string(getpid()) + ".asm";
    std::ofstream(path, std::ios::binary) << bytes;
    reset_state();
    Lines lines = read_source(path.c_str());
    std::remove(path.c_str());
    return lines;
}

// Pass 1 reads a pipe and keeps its text; pass 2 reads the kept text. Text
// is kept once per file of a run: one call per process.
std::pair<Lines, Lines> from_pipe(const std::string& bytes)
{
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        close(ends[1]);
    });
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    reset_state();
    Pass = 1;
    Lines first = read_source(name.c_str());
    writer.join();
    Pass = 2;
    Lines second = read_source(name.c_str());
    close(ends[0]);
    return {first, second};
}

Lines from_memory(const std::string& bytes)
{
    Lines lines;
    LogicalLines reader(bytes);
    while (const char* text = reader.next())
        lines.emplace_back(reader.number(), std::string(text));
    return lines;
}

// Lines of every length around the read limit, with backslashes, CRs, CR LF
// pairs and NULs among them, over several blocks.
std::string mixed_source(unsigned seed)
{
    std::mt19937 random(seed);
    const char alphabet[] = "\n\r\\\\\0 ab";
    std::string bytes;
    while (bytes.size() < 3 * (1 << 16)) {
        std::string line(random() % 300, 'x');
        for (char& c : line)
            if (random() % 8 == 0)
                c = alphabet[random() % (sizeof alphabet - 1)];
        bytes += line + (random() % 2 == 0 ? "\n" : "\r\n");
    }
    return bytes;
}

TEST(LineCutter, FileAndMemoryGiveTheSameLinesAcrossBlocks)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::string bytes = mixed_source(seed);
        EXPECT_TRUE(from_file(bytes) == from_memory(bytes));
    }
}

TEST(LineCutter, BothPassesOverAPipeGiveTheLinesOfMemory)
{
    const std::string bytes = mixed_source(9);
    const Lines memory = from_memory(bytes);
    const auto [first, second] = from_pipe(bytes);
    EXPECT_TRUE(first == memory);
    EXPECT_TRUE(second == memory);
}

// Every offset of a CR LF pair and of a NUL around the first block boundary.
TEST(LineCutter, FileAndMemoryAgreeAtTheBlockBoundary)
{
    const std::size_t boundary = 1 << 16;
    for (const std::string& what : {std::string("\r\n"), std::string("\\\r\n"), std::string(1, '\0')}) {
        for (std::size_t at = boundary - 4; at <= boundary + 2; ++at) {
            std::string bytes;
            while (bytes.size() + 101 <= at - 200)
                bytes += std::string(100, 'y') + "\n";
            bytes += std::string(at - bytes.size(), 'x') + what + "next\\\nline\n";
            SCOPED_TRACE(testing::PrintToString(what) + " at " + std::to_string(at));
            EXPECT_TRUE(from_file(bytes) == from_memory(bytes));
        }
    }
}

struct TextCase {
    std::string source;
    std::vector<std::string> texts;  // next_text's, each of the length it gives
    bool dropped;
    std::int64_t last_number;  // after the end
    int dropped_column;
};

// next_text gives the operand field's end; a file ending inside a continued
// line drops it, and the backslash that continued its last piece is named.
TEST(LogicalLines, TextsAndDroppedLines)
{
    const TextCase cases[] = {
        {" nop\n ldaa #1", {" nop", " ldaa #1"}, false, 2, 0},
        {" nop\r\n\r\n", {" nop", ""}, false, 2, 0},
        {std::string(" fcb 1\0junk\n", 12), {" fcb 1"}, false, 1, 0},
        {" fcb 1,\\\n2\n", {" fcb 1,2"}, false, 2, 0},
        {" nop\n fcb 1,\\\n", {" nop"}, true, 2, 8},
        {" fcb 1,\\\n2,\\\r\n", {}, true, 2, 3},
        {" fcb 1\\x", {}, true, 1, 7},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.source));
        LogicalLines lines(c.source);
        std::vector<std::string> texts;
        std::size_t length = 0;
        while (const char* text = lines.next_text(length))
            texts.emplace_back(text, length);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(lines.number(), c.last_number);
        EXPECT_EQ(lines.dropped(), c.dropped);
        if (c.dropped) {
            EXPECT_EQ(lines.dropped_column(), c.dropped_column);
        }
    }
}

}  // namespace
