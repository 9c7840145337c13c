// SPDX-License-Identifier: GPL-3.0-or-later
// The output policy by itself: which names are streams or written in place,
// and a file that appears whole at commit, or not at all, with no temporary
// left either way.
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "output/output.h"

namespace {

// A fresh, empty directory for one test.
std::string fresh_dir(const char* name)
{
    // The process number keeps test programs running at the same time out of each other's
    // directories.
    const std::string dir = testing::TempDir() + "output_test_" + name + "_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    // The slash at the end lets the tests append a file name directly.
    return dir + "/";
}

// Gives the names in whatever order readdir has them, so callers compare sizes or a single name. A
// directory that can't be opened looks the same as an empty one.
std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Removes a directory of fresh_dir with what it holds, files and empty
// directories.
void remove_dir(const std::string& dir)
{
    // entries returns a finished list, so nothing is deleted while the directory is being read.
    // unlink fails on a directory, and rmdir then takes its place.
    for (const std::string& name : entries(dir))
        if (unlink((dir + name).c_str()) != 0)
            rmdir((dir + name).c_str());
    rmdir(dir.c_str());
}

// Binary mode keeps the bytes as written. A missing file reads as an empty string.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Output, NamesOfStreamsAndDevices)
{
    const std::string dir = fresh_dir("names");
    // The stream is a temporary, closed at the end of this statement, so the file exists with its
    // content for the checks below.
    std::ofstream(dir + "file") << "x";
    EXPECT_EQ(output::display_name("-"), "standard output");
    EXPECT_EQ(output::display_name("a.s19"), "a.s19");
    EXPECT_EQ(output::stream_of("-"), STDOUT_FILENO);
    EXPECT_EQ(output::stream_of("/dev/null"), -1);  // a device, written in place
    EXPECT_EQ(output::stream_of(dir + "file"), -1);
    EXPECT_EQ(output::stream_of(dir + "missing"), -1);
    EXPECT_TRUE(output::in_place("/dev/null"));
    EXPECT_TRUE(output::shared("/dev/null"));
    for (const std::string& name : {dir + "file", dir + "missing", dir, std::string("-")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(output::shared(name));
    }
    // A directory isn't a target for writing in place, which is why opening one can succeed in
    // AFailedRenameIsReported and fail at commit.
    EXPECT_FALSE(output::in_place(dir));
    remove_dir(dir);
}

TEST(Output, AFileAppearsWholeAtCommit)
{
    const std::string dir = fresh_dir("commit");
    output::File a;
    output::File b;
    std::string failure;
    ASSERT_TRUE(output::open(a, dir + "a.s19", failure)) << failure;
    ASSERT_TRUE(output::open(b, dir + "b.map", failure)) << failure;
    output::write(a, "S9030000FC\n");
    output::write(b, std::string(100000, 'm'));
    // Neither output is visible under its own name before commit; two entries now and two
    // afterwards show that the temporaries became the outputs.
    EXPECT_EQ(entries(dir).size(), 2u);  // the two temporaries only
    EXPECT_FALSE(output::in_place(dir + "a.s19"));
    // commit takes a list of pointers, so one call finishes both files.
    output::File* both[] = {&a, &b};
    ASSERT_TRUE(output::commit(both, failure)) << failure;
    EXPECT_EQ(contents(dir + "a.s19"), "S9030000FC\n");
    EXPECT_EQ(contents(dir + "b.map"), std::string(100000, 'm'));
    EXPECT_EQ(entries(dir).size(), 2u);  // the outputs, no temporary
    remove_dir(dir);
}

TEST(Output, AFileNotCommittedLeavesNothing)
{
    const std::string dir = fresh_dir("dropped");
    {
        // The inner block ends the life of f without a commit; its destructor has to remove the
        // temporary before the directory is examined.
        output::File f;
        std::string failure;
        ASSERT_TRUE(output::open(f, dir + "a.s19", failure)) << failure;
        output::write(f, "S9030000FC\n");
    }
    EXPECT_TRUE(entries(dir).empty());
    remove_dir(dir);
}

TEST(Output, AFailedRenameIsReported)
{
    const std::string dir = fresh_dir("rename");
    // A directory already holds the output's name, and a file can't be renamed over a directory.
    // That makes the last step fail after opening has worked.
    mkdir((dir + "sub").c_str(), 0700);
    {
        output::File f;
        std::string failure;
        ASSERT_TRUE(output::open(f, dir + "sub", failure)) << failure;
        output::write(f, "x");
        output::File* one[] = {&f};
        EXPECT_FALSE(output::commit(one, failure));
        EXPECT_EQ(failure, "can't write " + dir + "sub: Is a directory");
    }
    // Checked once f is gone: the directory that was in the way is untouched and the temporary has
    // been removed.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"sub"});
    remove_dir(dir);
}

TEST(Output, ADeviceIsWrittenInPlace)
{
    output::File f;
    std::string failure;
    ASSERT_TRUE(output::open(f, "/dev/null", failure)) << failure;
    output::write(f, "anything");
    // Commit is still called for a device and has to succeed, so callers can treat all their
    // outputs alike.
    output::File* one[] = {&f};
    EXPECT_TRUE(output::commit(one, failure)) << failure;
}

}  // namespace
