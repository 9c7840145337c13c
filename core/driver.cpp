// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>

#include "core/asm.h"

namespace {

// Standard output was closed when the run began: nothing written to it can
// reach anyone, so the run cannot succeed.
bool stdout_closed = false;

// A closed descriptor 0, 1 or 2 would be handed to the next file opened, and
// m.out would then receive the listing or the messages. Each closed one is
// held on /dev/null before anything else is opened.
void hold_standard_fds()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == 1)
            stdout_closed = true;
        // The lowest free descriptor is fd itself: the ones below are open.
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            std::_Exit(255);
    }
}

// Every end of the run passes here. The listing stream is judged last, so a
// listing or count that never arrived wins over any other status.
[[noreturn]] void finish(int status)
{
    list_flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || stdout_closed) {
        std::fputs("Can't write listing\n", stderr);
        std::exit(255);
    }
    std::exit(status);
}

// Statuses keep 8 bits on most platforms: 256 errors must not read as success.
int exit_status() { return Err_count > 255 ? 255 : static_cast<int>(Err_count); }

void print_prefix()
{
    list_flush();
    if (N_files > 1)
        std::printf("%s,", Gargv[Cfn]);
    std::printf("%" PRId64 ": ", Line_num);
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

// A source that cannot be opened, in either pass, is counted like an error,
// though its message carries no line prefix.
void cant_open(const char* name)
{
    list_flush();
    std::printf("as: can't open %s\n", name);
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

void run(int argc, char** argv)
{
    hold_standard_fds();
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    if (argc < 2) {
        std::printf("Usage: %s [files]\n", argv[0]);
        finish(1);
    }
    Gargv = argv;
    N_files = argc - 1;
    initialize();

    run_pass_over_files();
    if (Err_count == 0) {
        ++Pass;
        re_init();
        run_pass_over_files();
        f_trailer();
    }
    end_run();
}

void end_run()
{
    list_flush();
    close_object();
    std::printf("Errors: %" PRId64 "\n", Err_count);
    finish(exit_status());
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
    finish(255);
}
