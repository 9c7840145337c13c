// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <cstring>

#include "core/asm.h"
#include "core/observe.h"

ASM_BEGIN

namespace {

char* message_room = nullptr;
std::size_t message_size = 0;

// A source that cannot be opened, in either pass, is counted like an error,
// though its message carries no line.
[[gnu::cold]] void cant_open(const char* name)
{
    report(engine::Severity::error, 0, joined("as: can't open ", name));
    ++Err_count;
}

void run_pass_over_files()
{
    for (Cfn = 1; Cfn <= N_files; ++Cfn) {
        if (!source_open(Gargv[Cfn])) {
            cant_open(Gargv[Cfn]);
            continue;
        }
        Line_num = 0;
        make_pass();
        source_close();
    }
}

}  // namespace

void assemble_files()
{
    seen_pass();
    run_pass_over_files();
    seen_program_end();
    if (Err_count == 0) {
        ++Pass;
        re_init();
        seen_pass();
        run_pass_over_files();
        f_trailer();
    }
}

const char* joined(const char* a, const char* b, const char* c)
{
    const std::size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c);
    if (la + lb + lc + 1 > message_size) {
        auto* room = static_cast<char*>(std::realloc(message_room, la + lb + lc + 1));
        if (room == nullptr)
            fatal("as: out of memory");
        message_room = room;
        message_size = la + lb + lc + 1;
    }
    std::memcpy(message_room, a, la);
    std::memcpy(message_room + la, b, lb);
    std::memcpy(message_room + la + lb, c, lc + 1);
    return message_room;
}

int exit_status() { return Err_count > 255 ? 255 : static_cast<int>(Err_count); }

void initialize()
{
    Err_count = 0;
    Pc = 0;
    Pass = 1;
    Lflag = 1;
    Cflag = 0;
    // Every scan of Line that stops at a newline stops inside the buffer.
    Line[LINE_SIZE - 1] = '\n';
    object_open();
    fwdinit();
    localinit();
}

void re_init()
{
    Pc = 0;
    E_total = 0;
    P_total = 0;
    Lflag = 1;
    Cflag = 0;
    Ctotal = 0;
    fwdreinit();
}

void make_pass()
{
    while (getaline()) {
        P_force = 0;
        if (line_assembled() && parse_line()) {
            seen_statement_start();
            process();
            seen_statement_end();
        }
        if (Pass == 2 && Lflag)
            print_line();
        P_total = 0;
        Cycles = 0;
    }
    // No S1 record spans two source files.
    f_record();
}

void error(const char* message)
{
    report(engine::Severity::error, Line_num, message);
    ++Err_count;
}

void warn(const char* message) { report(engine::Severity::warning, Line_num, message); }

void fatal(const char* message)
{
    report(engine::Severity::fatal, Line_num, message);
    fatal_end();
}

void state_reset()
{
    source_release();
    std::free(message_room);
    message_room = nullptr;
    message_size = 0;
    sym_clear();
    fwdfree();
    Line_num = Err_count = 0;
    Line[0] = Label[0] = Op[0] = Operand[0] = '\0';
    Optr = Operand;
    Result = Last_sym = 0;
    Force_word = Force_byte = 0;
    Pc = Old_pc = 0;
    Pass = N_files = Cfn = 0;
    Fd = nullptr;
    Ffn = 0;
    F_ref = 0;
    Gargv = nullptr;
    Held = nullptr;
    E_total = 0;
    E_pc = 0;
    Lflag = P_force = P_total = 0;
    Cflag = Cycles = 0;
    Ctotal = 0;
    Objfil = nullptr;
}

ASM_END
