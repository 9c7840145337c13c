// SPDX-License-Identifier: GPL-3.0-or-later
// The expression evaluator: values, where the scan stops, the size flags,
// division by zero and forward references across the two passes.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "support.h"

namespace {

class EvalTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Old_pc = 0x1234;
        install("abc", 5);
        install("abc$1", 77);
    }

    // Evaluates text as an operand field; returns what is left at Optr.
    static std::string eval_text(const char* text)
    {
        std::strcpy(Operand, text);
        Optr = Operand;
        EXPECT_EQ(eval(), 1);
        return Optr;
    }
};

struct ExprCase {
    const char* text;
    int value;
    const char* rest = "";  // left at Optr
    int force_byte = 0;
    int force_word = 0;
};

// '*' is Old_pc = 0x1234; abc = 5 and abc$1 = 77 are defined.
const ExprCase expr_cases[] = {
    // strictly left to right, no precedence
    {"2+3*4",       20},
    {"1+2*3-4/2",   2},
    {"10-2-3",      5},
    {"2*-3",        -6},
    // the sign of a term, '#' skipped, empty terms count 0
    {"--5",         -5},
    {"+5",          5},
    {"5-",          5},
    {"-#5",         -5},
    {"#-5",         -5},
    {"##5",         5},
    // no blanks inside an expression
    {"2 + 3",       2,      " + 3"},
    {" 5",          0,      " 5"},
    {"5 ; comment", 5,      " ; comment"},
    {"1,x",         1,      ",x"},
    // numbers in each base
    {"0x10",        0,      "x10"},
    {"$10",         16},
    {"@777",        511},
    {"%1111",       15},
    {"010",         10},
    {"$ff",         255},
    {"$FF",         255},
    {"$",           0},
    {"$,x",         0,      ",x"},
    {"$1g",         1,      "g"},
    {"@8",          0,      "8"},
    {"%102",        2,      "2"},
    {"%",           0},
    // '%' is the remainder after a term and base 2 at the start of one
    {"5%3",         2},
    {"5%%11",       2},
    // character constants: no closing apostrophe is consumed
    {"'A",          65},
    {"'",           0},
    {"'A'",         65,     "'"},
    {"' ",          32},
    {"',",          44},
    {"''",          39},
    {"'A+1",        66},
    // the location counter and multiplication
    {"*",           0x1234},
    {"**2",         0x2468},
    {"*-2",         0x1232},
    // size prefixes: only the first character, at most one
    {"<300",        300,    "",     1, 0},
    {">5",          5,      "",     0, 1},
    {"-<5",         0,      "<5"},
    {"<>5",         0,      ">5",   1, 0},
    {"5<3",         5,      "<3"},
    {"5>3",         5,      ">3"},
    // no parentheses
    {"(5)",         0,      "(5)"},
    // 16-bit wrap-around in digits and operators, signed results
    {"256*256",     0},
    {"-32768",      -32768},
    {"$8000",       -32768},
    {"-$8000",      -32768},
    {"$7fff+1",     -32768},
    {"$12345",      0x2345},
    {"65536",       0},
    {"65535",       -1},
    // signed division truncates toward zero; the remainder takes the left sign
    {"-7/2",        -3},
    {"7/-2",        -3},
    {"-7%2",        -1},
    {"7%-2",        1},
    {"-32768/-1",   -32768},
    {"-32768%-1",   0},
    // bitwise operators
    {"$f0&$3c",     0x30},
    {"$f0|$0f",     255},
    {"$ff^$0f",     240},
    {"-1&$ff",      255},
    // symbol names run over letters, digits, '_', '.', '$'
    {"abc$1",       77},
    {"abc+1",       6},
    {"abc$1-abc",   72},
    {"1abc",        1,      "abc"},
};

TEST_F(EvalTest, ValuesStopsAndSizeFlags)
{
    for (const ExprCase& c : expr_cases) {
        SCOPED_TRACE(c.text);
        Force_byte = Force_word = 1;  // eval must clear both
        StdoutCapture out;
        EXPECT_EQ(eval_text(c.text), c.rest);
        EXPECT_EQ(Result, c.value);
        EXPECT_EQ(Force_byte != 0, c.force_byte != 0);
        EXPECT_EQ(Force_word != 0, c.force_word != 0);
        EXPECT_EQ(out.text(), "");
    }
    EXPECT_EQ(Err_count, 0);
}

TEST_F(EvalTest, WrappedResultsAreSilentInPassTwo)
{
    Pass = 2;
    for (const char* text : {"-32768/-1", "-32768%-1", "65535*65535", "$ffff+$ffff"}) {
        SCOPED_TRACE(text);
        StdoutCapture out;
        eval_text(text);
        EXPECT_EQ(out.text(), "");
    }
    EXPECT_EQ(Err_count, 0);
}

TEST_F(EvalTest, CharacterAboveSevenFIsSignExtendedOn68HC11)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"'\xE9",      -23},
        {"'\x80",      -128},
        {"'\xFF",      -1},
        {"'\xFF&$ff",  255},
        {"'\x7F",      127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(eval_text(c.text), "");
        EXPECT_EQ(Result, c.value);
    }
}

// Pass 1 may see a divisor that is a symbol not yet defined (0), so only
// pass 2 reports; either pass yields 0 for the division and goes on.
TEST_F(EvalTest, DivisionByZero)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"5/0",       0},
        {"5%0",       0},
        {"0/0",       0},
        {"-32768/0",  0},
        {"-7%0",      0},
        {"5%",        0},
        {"1/0+7",     7},
    };
    for (int pass : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in pass " + std::to_string(pass));
            Pass = pass;
            Err_count = 0;
            StdoutCapture out;
            EXPECT_EQ(eval_text(c.text), "");
            EXPECT_EQ(Result, c.value);
            EXPECT_EQ(out.text(), pass == 2 ? "7: Division by zero\n" : "");
            EXPECT_EQ(Err_count, pass == 2 ? 1 : 0);
        }
    }
}

TEST_F(EvalTest, UndefinedDivisorInPassOneIsSilent)
{
    StdoutCapture out;
    eval_text("8/later");
    EXPECT_EQ(Result, 0);
    EXPECT_NE(Force_word, 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(Err_count, 0);
}

TEST_F(EvalTest, UndefinedSymbolInPassTwoIsReportedPerReference)
{
    Pass = 2;
    StdoutCapture out;
    eval_text("nosuch+nosuch+1");
    EXPECT_EQ(Result, 1);
    EXPECT_EQ(out.text(), "7: Symbol Undefined on Pass 2\n7: Symbol Undefined on Pass 2\n");
    EXPECT_EQ(Err_count, 2);
}

// A forward reference forces the 16-bit form on its line in both passes,
// whatever the value turns out to be; '<' wins over it but keeps the list
// in step. A record names a file and a line: both must match.
TEST_F(EvalTest, ForwardReferencesForceTheWordFormInBothPasses)
{
    const struct {
        int file;
        int line;
        const char* text;
        int pass1_value;
        int pass1_byte;
        int pass1_word;
    } lines[] = {
        {1, 10, "fwd+1", 1, 0, 1},
        {1, 12, "<fwd",  0, 1, 0},
        {1, 14, "8/fwd", 0, 0, 1},
        {2, 10, "fwd",   0, 0, 1},
        {2, 20, "lo+hi", 0, 0, 1},
    };
    StdoutCapture pass1_out;
    for (const auto& l : lines) {
        SCOPED_TRACE(l.text);
        Cfn = l.file;
        Line_num = l.line;
        eval_text(l.text);
        EXPECT_EQ(Result, l.pass1_value);
        EXPECT_EQ(Force_byte != 0, l.pass1_byte != 0);
        EXPECT_EQ(Force_word != 0, l.pass1_word != 0);
    }
    EXPECT_EQ(pass1_out.text(), "");
    EXPECT_EQ(Err_count, 0);

    // defined further down, still in pass 1: no longer a forward reference
    install("fwd", 4);
    install("lo", 0x10);
    install("hi", 0x20);
    Line_num = 30;
    eval_text("fwd");
    EXPECT_EQ(Force_word, 0);

    fwdreinit();
    Pass = 2;
    const struct {
        int file;
        int line;
        const char* text;
        int value;
        int force_byte;
        int force_word;
    } pass2[] = {
        {2, 10, "fwd",   4,  0, 0},  // the next record is file 1, line 10
        {1, 10, "fwd+1", 5,  0, 1},
        {1, 11, "fwd",   4,  0, 0},
        {1, 12, "<fwd",  4,  1, 0},
        {1, 14, "8/fwd", 2,  0, 1},
        {2, 10, "fwd",   4,  0, 1},
        {2, 10, "fwd",   4,  0, 0},  // that record is used up
        {2, 20, "lo+hi", 48, 0, 1},  // two records, both taken here
    };
    StdoutCapture pass2_out;
    for (const auto& l : pass2) {
        SCOPED_TRACE(std::string(l.text) + " at line " + std::to_string(l.line));
        Cfn = l.file;
        Line_num = l.line;
        eval_text(l.text);
        EXPECT_EQ(Result, l.value);
        EXPECT_EQ(Force_byte != 0, l.force_byte != 0);
        EXPECT_EQ(Force_word != 0, l.force_word != 0);
    }
    EXPECT_EQ(pass2_out.text(), "");
    // only the end marker is left, and no line matches it
    EXPECT_EQ(Ffn, 0);
    EXPECT_EQ(F_ref, 0);
}

// The list holds 499 records for the whole run; each reference beyond them
// is an error on its own line.
TEST_F(EvalTest, ForwardReferenceListHolds499)
{
    StdoutCapture out;
    for (Line_num = 1; Line_num <= 499; ++Line_num)
        eval_text("later");
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(Err_count, 0);

    StdoutCapture overflow;
    Cfn = 2;
    Line_num = 3;
    eval_text("later+later");
    EXPECT_NE(Force_word, 0);
    EXPECT_EQ(overflow.text(), "3: No space for fwd refs\n3: No space for fwd refs\n");
    EXPECT_EQ(Err_count, 2);
}

TEST_F(EvalTest, WithoutRecordsNoLineMatchesInPassTwo)
{
    fwdreinit();
    EXPECT_EQ(Ffn, 0);
    EXPECT_EQ(F_ref, 0);
    Pass = 2;
    Cfn = 1;
    Line_num = 1;
    eval_text("abc");
    EXPECT_EQ(Force_word, 0);
}

}  // namespace
