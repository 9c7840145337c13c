// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include "core/asm.h"

namespace {

// Statuses keep 8 bits on most platforms: 256 errors must not read as success.
int exit_status() { return Err_count > 255 ? 255 : Err_count; }

void print_prefix()
{
    list_flush();
    if (N_files > 1)
        std::printf("%s,", Gargv[Cfn]);
    std::printf("%d: ", static_cast<int>(Line_num));
}

// A failed write anywhere in the object file is only known for sure once the
// file is closed, so the close is checked, once, before the count is printed.
void close_object()
{
    const bool failed = std::ferror(Objfil) != 0;
    const bool closed = std::fclose(Objfil) == 0;
    Objfil = nullptr;
    if (failed || !closed)
        fatal("Can't write object file");
}

void run_pass_over_files(bool report_failures)
{
    for (Cfn = 1; Cfn <= N_files; ++Cfn) {
        if (!source_open(Gargv[Cfn])) {
            if (report_failures)
                std::printf("as: can't open %s\n", Gargv[Cfn]);
            continue;
        }
        Line_num = 0;
        make_pass();
        source_close();
    }
}

}  // namespace

void run(int argc, char** argv)
{
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    if (argc < 2) {
        std::printf("Usage: %s [files]\n", argv[0]);
        std::exit(1);
    }
    Gargv = argv;
    N_files = argc - 1;
    initialize();

    run_pass_over_files(true);
    if (Err_count == 0) {
        ++Pass;
        re_init();
        run_pass_over_files(false);
        std::fputs("S9030000FC\n", Objfil);
    }
    list_flush();
    close_object();
    std::printf("Errors: %d\n", static_cast<int>(Err_count));
    std::exit(exit_status());
}

void initialize()
{
    Err_count = 0;
    Pc = 0;
    Pass = 1;
    Lflag = 1;
    Cflag = 0;
    // Every scan of Line that stops at a newline stops inside the buffer.
    Line[LINE_SIZE - 1] = '\n';
    Objfil = std::fopen(Obj_name, "w");
    if (Objfil == nullptr)
        fatal("Can't create object file");
    static char obj_buffer[1 << 16];
    std::setvbuf(Objfil, obj_buffer, _IOFBF, sizeof obj_buffer);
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
        if (parse_line())
            process();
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
    print_prefix();
    std::printf("%s\n", message);
    ++Err_count;
}

void warn(const char* message)
{
    print_prefix();
    std::printf("Warning --- %s\n", message);
}

void fatal(const char* message)
{
    list_flush();
    std::printf("%s\n", message);
    std::exit(255);
}
