// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture pieces: the assembler state is plain globals, so every test
// starts from a known state and captures what error and warn print.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"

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

// Empties the symbol table between tests; the entries came from the heap.
inline void clear_symbols()
{
    for (SymChain& chain : symtab) {
        for (int i = 0; i < chain.count; ++i)
            std::free(chain.slots[i].entry);
        std::free(chain.tags);
        std::free(chain.slots);
        chain = SymChain{};
    }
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
        clear_symbols();
        clear_fwdrefs();
    }
    void TearDown() override { clear_symbols(); }
};
