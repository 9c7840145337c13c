// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801-lsp: the language server of the 6801 family, on standard input
// and output.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "lsp/server.h"

namespace {

// How often the client's process is looked for while input is quiet.
constexpr int PARENT_POLL_MS = 1000;

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "asm6801-lsp: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

void write_all(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            die("cannot write standard output");
        done += static_cast<std::size_t>(n);
    }
}

bool parent_gone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The client's process, once known. Watched on a thread of its own: a
// client that stops reading blocks the server's writes, and its death must
// still end the server.
std::atomic<long> watched_parent{0};

[[noreturn]] void watch_parent()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PARENT_POLL_MS));
        if (parent_gone(watched_parent.load()))
            std::_Exit(1);
    }
}

// The options: --stdio and --clientProcessId=N, as clients pass them.
int read_arguments(int argc, char** argv, long& parent)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        constexpr std::string_view pid = "--clientProcessId=";
        if (arg == "--stdio")
            continue;
        if (arg.substr(0, pid.size()) == pid) {
            parent = std::strtol(argv[i] + pid.size(), nullptr, 10);
            continue;
        }
        if (arg == "--version") {
            std::printf("asm6801-lsp %s\n", ASM6801_VERSION);
            return 0;
        }
        if (arg == "--help") {
            std::printf("Usage: asm6801-lsp [--stdio] [--clientProcessId=PID]\n"
                        "The language server of asm6801: LSP 3.17 on standard input and output.\n");
            return 0;
        }
        std::fprintf(stderr, "asm6801-lsp: unknown option '%s' (see asm6801-lsp --help)\n", argv[i]);
        return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    long parent = 0;
    if (const int status = read_arguments(argc, argv, parent); status >= 0)
        return status;
    std::signal(SIGPIPE, SIG_IGN);
    Server server;
    server.send = write_all;
    server.parent_pid = parent;
    watched_parent.store(parent);
    std::thread(watch_parent).detach();
    MessageReader reader;
    std::string body;
    static char buffer[1 << 16];
    while (server.phase != Phase::exited) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            die("cannot read standard input");
        if (n == 0) {
            on_end_of_input(server);
            break;
        }
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        for (Framed event; server.phase != Phase::exited && (event = reader.next(body)) != Framed::none;) {
            on_framed(server, event, body);
            watched_parent.store(server.parent_pid);
        }
    }
    return server.exit_status;
}
