// SPDX-License-Identifier: GPL-3.0-or-later
// Sources laid out in columns: label, mnemonic, operand and comment, each
// field moved only by the blanks before it. A line whose reading could
// change stays as it is: a continued statement, a line longer than the
// assembler reads in one piece, a field wider than its column leaves, and
// an operand whose end only the evaluator knows (a character constant, a
// string, a list or bit operand with blanks in it) keeps its comment.
#pragma once

#include <string>
#include <string_view>

#include "core/engine.h"

struct Columns {
    int mnemonic = 9;  // 1-based
    int operand = 17;
    int comment = 33;
    bool tabs = false;  // pad with tabs to stops every 8 columns, then blanks
};

// "M,O,C", each above the one before and the mnemonic's above 1; false for
// anything else.
bool read_columns(std::string_view text, Columns& columns);

// One physical line without its line end, laid out; the line itself where
// it stays.
std::string layout_line(std::string_view line, engine::Cpu cpu, const Columns& columns);

// A whole source, line by line, its line ends kept.
std::string layout_source(std::string_view text, engine::Cpu cpu, const Columns& columns);
