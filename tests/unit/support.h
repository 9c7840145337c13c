// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture pieces: the assembler state is plain globals, so every test
// starts from a known state and captures what error and warn print; and the
// checks of the opcode tables that both programs run over their own table.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "core/optable.h"

// A run with one file named, in pass 1, on line 7 of file 1: diagnostics
// then read "7: message" with no file-name prefix.
inline void reset_state()
{
    Pass = 1;
    N_files = 1;
    Cfn = 1;
    Line_num = 7;
    Err_count = 0;
    Pc = 0;
    Old_pc = 0;
    E_total = 0;
    E_pc = 0;
    P_total = 0;
    P_force = 0;
    Force_byte = 0;
    Force_word = 0;
    Result = 0;
    Last_sym = 0;
    Ffn = 0;
    F_ref = 0;
    Cflag = 0;
    Cycles = 0;
    Ctotal = 0;
}

// Starts the forward-reference list afresh, as a new run would.
inline void clear_fwdrefs()
{
    std::free(Fbase);
    fwdinit();
}

// error and warn write through stdio, which may buffer: flush on both sides.
class StdoutCapture {
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    ~StdoutCapture() { text(); }

    // What was printed since the capture began; ends the capture.
    std::string text()
    {
        if (!done_) {
            std::fflush(stdout);
            text_ = testing::internal::GetCapturedStdout();
            done_ = true;
        }
        return text_;
    }

private:
    bool done_ = false;
    std::string text_;
};

class CoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        reset_state();
        sym_clear();
        clear_fwdrefs();
    }
    void TearDown() override { sym_clear(); }
};

// One row of the opcode or pseudo-op table as mne_look must find it.
struct Row {
    const char* mnemonic;
    int op_class;
    int opcode;
    int cycles;
};

inline void expect_rows(std::initializer_list<Row> rows)
{
    for (const Row& want : rows) {
        SCOPED_TRACE(want.mnemonic);
        const OpEntry* e = mne_look(want.mnemonic);
        if (e == nullptr) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_STREQ(e->mnemonic, want.mnemonic);
        EXPECT_EQ(e->op_class, want.op_class);
        EXPECT_EQ(e->opcode, want.opcode);
        EXPECT_EQ(e->cycles, want.cycles);
    }
}

inline void expect_misses(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        EXPECT_EQ(mne_look(name), nullptr);
    }
}

// Every row of both tables is reached by the bisection and yields itself;
// only the pseudo-op table holds pseudo-op rows.
inline void expect_every_row_found()
{
    for (const OpEntry& row : table) {
        SCOPED_TRACE(row.mnemonic);
        EXPECT_EQ(mne_look(row.mnemonic), &row);
        EXPECT_NE(row.op_class, CL_PSEUDO);
    }
    for (const OpEntry& row : pseudo) {
        SCOPED_TRACE(row.mnemonic);
        EXPECT_EQ(mne_look(row.mnemonic), &row);
        EXPECT_EQ(row.op_class, CL_PSEUDO);
    }
}
