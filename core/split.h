// SPDX-License-Identifier: GPL-3.0-or-later
// The line splitter: the one place that knows how a source line falls into
// its label, mnemonic and operand fields. The assembler splits every line
// with it, and so can any tool that must read a line as the assembler does
// (to find the names a program defines, or to check a statement).
#pragma once

#include <string_view>

#include "core/ns.h"

// The fields of one statement, as views into the line's text.
struct Fields {
    std::string_view label;    // column 1 to the first blank, tab or newline, without one trailing colon
    std::string_view op;       // the mnemonic field as written, not folded to lower case
    std::string_view operand;  // after the blanks that follow the mnemonic, up to the newline
};

// Splits a logical line, a NUL-terminated text that may end in a newline.
// A line with '*' or a newline in column 1 is a comment or an empty line:
// false, and fields is left as it was. Otherwise the line is a statement:
// true, and fields holds its three fields, each possibly empty.
//
// The fields end at a blank, a tab, a newline or the end of the text; there
// is no comment syntax at this level: text after the operand, such as
// "; comment", stays in the operand field, and a ';' with no blank before
// it is part of the field it touches.
ASM_BEGIN
bool split_line(const char* line, Fields& fields);
ASM_END
