// SPDX-License-Identifier: GPL-3.0-or-later
// The command line reader: each form of option and file, read the same by
// any number of readers in one process, one after another or at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/args.h"

namespace {

// Checks ArgReader by flattening what repeated next() calls return into one string and comparing
// it with a literal. The table gives a name, whether it takes an argument, and the code returned.
// Options without a letter use codes from 0x100 up, beyond any byte value, so they can't be taken
// for a short option.
constexpr LongOption longs[] = {
    {"cpu", true, 'm'},
    {"help", false, 'h'},
    {"map", true, 0x100},
    {"maps-off", false, 0x101},
};

// What the reader gives for words, as "code:value" (files as "1:name"),
// "?:text" and ":text".
std::string read_all(std::vector<std::string> words)
{
    // The pointers go into words, which is filled beforehand and outlives the reader.
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    // A colon marks a letter that takes an argument: m and o do, q doesn't.
    ArgReader reader(args, "m:qo:", longs);
    std::string out;
    for (int c; (c = reader.next()) != -1;) {
        if (!out.empty())
            out += ' ';
        // These three codes are problems (unknown or ambiguous, argument missing, argument not
        // wanted) and carry text; the rest carry value.
        if (c == '?' || c == ':' || c == '=')
            out += std::string(1, static_cast<char>(c)) + ":" + std::string(reader.text);
        else
            out += std::to_string(c) + ":" + std::string(reader.value);
    }
    return out;
}

TEST(ArgReader, EachForm)
{
    // An exact name beats a longer one: --map gives 256 (0x100) although maps-off starts the same.
    // --ma fits both and is refused, and reading then goes on with x.
    const struct {
        std::vector<std::string> words;
        const char* read;
    } cases[] = {
        {{"a.asm", "-", "b.asm"},            "1:a.asm 1:- 1:b.asm"},
        {{"-q", "-ox.s19", "-o", "-y"},      "113: 111:x.s19 111:-y"},
        {{"-qo", "x", "-qox"},               "113: 111:x 113: 111:x"},
        {{"-qz"},                            "113: ?:-z"},
        {{"a", "-o"},                        "1:a ::-o"},
        {{"-qo"},                            "113: ::-qo"},
        {{"--cpu=hd6301", "--cpu", "x"},     "109:hd6301 109:x"},
        {{"--c", "x", "--he"},               "109:x 104:"},
        {{"--map", "m", "--maps"},           "256:m 257:"},
        {{"--ma", "x"},                      "?:--ma 1:x"},
        {{"--he=x", "--bogus"},              "=:--he ?:--bogus"},
        {{"--cpu"},                          "::--cpu"},
        {{"--cpu="},                         "109:"},
        {{"--", "-q", "--cpu"},              "1:-q 1:--cpu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_all(c.words), c.read);
}

TEST(ArgReader, ReadersShareNoState)
{
    std::vector<std::string> first = {"-q", "a.asm"};
    std::vector<std::string> second = {"b.asm"};
    std::vector<char*> a{first[0].data(), first[1].data()};
    std::vector<char*> b{second[0].data()};
    ArgReader one(a, "q", longs);
    ArgReader two(b, "q", longs);
    // The calls interleave, so a position kept outside the readers would upset one of them.
    EXPECT_EQ(one.next(), 'q');
    EXPECT_EQ(two.next(), 1);
    EXPECT_EQ(two.value, "b.asm");
    EXPECT_EQ(one.next(), 1);
    EXPECT_EQ(one.value, "a.asm");
    EXPECT_EQ(one.next(), -1);
    EXPECT_EQ(two.next(), -1);
    EXPECT_EQ(read_all({"-q", "x"}), read_all({"-q", "x"}));
}

}  // namespace
