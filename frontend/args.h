// SPDX-License-Identifier: GPL-3.0-or-later
// A command line read word by word, as getopt_long reads it with "-" first
// in its option letters (files come back in order among the options), but
// with all its state in the reader, so that any number of command lines can
// be read in one process, at once or one after another.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct LongOption {
    std::string_view name;
    bool takes_value;
    int code;
};

class ArgReader {
public:
    // args without the program's name; shorts as getopt takes them ("o:q").
    ArgReader(std::span<char* const> args, std::string_view shorts, std::span<const LongOption> longs);

    // The next word: 1 for a file (in value), an option's letter or code
    // (its value in value), ':' for an option whose value is missing, '='
    // for a value given to one that takes none and '?' for an unknown one
    // (what was typed in text, up to the '=' for '='), -1 at the end. A long
    // option may be shortened to any prefix that names it alone.
    int next();

    std::string_view value;
    std::string_view text;

private:
    int short_option();
    int long_option(const char* word);

    std::span<char* const> args_;
    std::string_view shorts_;
    std::span<const LongOption> longs_;
    std::size_t index_ = 0;
    const char* word_ = nullptr;     // the word of the letters being read
    const char* letters_ = nullptr;  // the letters left in it
    bool files_only_ = false;        // after "--"
    std::string unknown_;
};
