// SPDX-License-Identifier: GPL-3.0-or-later
// The front end's reading of logical lines from memory gives the very lines
// and numbers that the assembler's reader gives from the file.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "frontend/lines.h"

namespace {

using Lines = std::vector<std::pair<std::int64_t, std::string>>;

Lines from_assembler(const std::string& bytes)
{
    // ctest runs the tests of this file in parallel processes.
    const std::string path = testing::TempDir() + "lines_test_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".asm";
    std::ofstream(path, std::ios::binary) << bytes;
    Lines lines;
    testing::internal::CaptureStdout();  // "Continuation too long"
    EXPECT_TRUE(source_open(path.c_str()));
    Line_num = 0;
    while (getaline())
        lines.emplace_back(Line_num, std::string(Line));
    source_close();
    testing::internal::GetCapturedStdout();
    return lines;
}

Lines from_memory(const std::string& bytes)
{
    Lines lines;
    LogicalLines reader(bytes);
    while (const char* text = reader.next())
        lines.emplace_back(reader.number(), std::string(text));
    return lines;
}

// next_text: the same lines without their newline, and their lengths.
Lines texts_from_memory(const std::string& bytes)
{
    Lines lines;
    LogicalLines reader(bytes);
    std::size_t length = 0;
    while (const char* text = reader.next_text(length)) {
        EXPECT_EQ(length, std::strlen(text));
        lines.emplace_back(reader.number(), std::string(text));
    }
    return lines;
}

void expect_same(const std::string& what, const std::string& bytes)
{
    SCOPED_TRACE(what);
    const Lines assembler = from_assembler(bytes);
    EXPECT_EQ(from_memory(bytes), assembler);
    Lines stripped = assembler;
    for (auto& [number, text] : stripped)
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
    EXPECT_EQ(texts_from_memory(bytes), stripped);
}

TEST(LogicalLines, SameAsTheAssemblersReader)
{
    const std::string x252(252, 'x');
    const std::string crafted[] = {
        "",
        " nop",
        " nop\n nop\n",
        " nop\r\n nop\r\n",
        " nop\r nop\r",
        x252 + "\n" + x252 + "y\n" + x252 + "yz\n",
        x252 + "\r\n" + std::string(251, 'x') + "\r\n" + std::string(253, 'x') + "\r\n",
        " fcb 1,\\\n2,\\\n3\n",
        " fcb 1,2\\x",
        " fcb 1,2\\\n",
        "\\\n\\\n a\\\n",
        std::string(" fcb 1,\\\n") + std::string(120, '1') + "\\\n" + std::string(120, '2') + "\\\n 3,4\n",
        std::string(" nop\0junk\n ldaa #1\n", 19),
        std::string("\0\n\\\0\\\n", 6),
    };
    for (const std::string& bytes : crafted)
        expect_same(testing::PrintToString(bytes), bytes);

    // Bytes that make the rules meet: line ends, backslashes, NULs, CRs.
    std::mt19937 random(14);
    const char alphabet[] = "\n\n\r\\\\\\\0 ab";
    for (int k = 0; k < 300; ++k) {
        std::string bytes(static_cast<std::size_t>(random() % 2000), ' ');
        for (char& c : bytes)
            c = alphabet[random() % (sizeof alphabet - 1)];
        expect_same("random " + std::to_string(k), bytes);
    }
}

TEST(LogicalLines, SameOnTheCaseSources)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ASM_SOURCE_DIR "/tests/cases")) {
        if (entry.path().extension() != ".asm")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        expect_same(entry.path().string(), {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
}

}  // namespace
