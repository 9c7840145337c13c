// SPDX-License-Identifier: GPL-3.0-or-later
// The bare programs' binding: the listing and every message to standard
// output, the object records to m.out, and the run's end as the process's
// exit status. Bound at build time, so that no byte or line of a run pays
// for a call through a pointer.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>

#include "core/asm.h"
#include "core/diagnostic.h"
#include "core/spellings.h"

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

// Listing lines collect here and reach stdout a block at a time; anything
// else written to stdout flushes them first, so that messages keep their
// place among the lines.
char out[1 << 16];
std::size_t used = 0;

void list_flush()
{
    std::fwrite(out, 1, used, stdout);
    used = 0;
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
    assemble_files();
    end_run();
}

void end_run()
{
    list_flush();
    close_object();
    std::printf("Errors: %" PRId64 "\n", Err_count);
    finish(exit_status());
}

void report(engine::Severity severity, std::int64_t line, const char* message)
{
    list_flush();
    const bool in_file = Cfn >= 1 && Cfn <= N_files;
    const engine::Diagnostic d{in_file ? Cfn - 1 : -1, line, Pass, severity, message};
    bare_form(d, N_files > 1 && in_file ? Gargv[Cfn] : nullptr,
              [](const char* text, std::size_t n) { std::fwrite(text, 1, n, stdout); });
}

void fatal_end() { finish(255); }

void object_open()
{
    Objfil = std::fopen(Obj_name, "w");
    if (Objfil == nullptr)
        fatal("Can't create object file");
    static char obj_buffer[1 << 16];
    std::setvbuf(Objfil, obj_buffer, _IOFBF, sizeof obj_buffer);
}

// The object file is m.out: S1 records, then one fixed trailer, an S9 record
// of count 3, address 0000 and checksum FC. No header record, no other type.
// A record is formatted whole, then written with one call.
void put_record(std::uint16_t address, const std::uint8_t* bytes, int count)
{
    char record[s1_size(E_MAX)];
    const char* end = s1_record(record, address, bytes, count);
    std::fwrite(record, 1, static_cast<std::size_t>(end - record), Objfil);
}

void f_trailer() { std::fputs(S9_TRAILER, Objfil); }

void print_line()
{
    if (sizeof out - used < LIST_LINE_MAX)
        list_flush();
    used = static_cast<std::size_t>(format_line(out + used) - out);
}
