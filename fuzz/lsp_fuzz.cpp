// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the language server's message reader: a file's bytes
// after the first as the client's input, fed in pieces whose size the first
// byte chooses, every message handled by the server as it would be on
// standard input.
// Whatever the bytes, it ends with status 0 and prints nothing.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "lsp/server.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail())
        return 2;
    Server server;
    server.send = [](const std::string&) {};
    MessageReader reader;
    // The first byte chooses the piece size and is no part of the input.
    const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 64;
    const std::string_view input = bytes.empty() ? std::string_view() : std::string_view(bytes).substr(1);
    std::string body;
    for (std::size_t i = 0; i < input.size() && server.phase != Phase::exited; i += piece) {
        reader.feed(input.substr(i, piece));
        for (Framed event; server.phase != Phase::exited && (event = reader.next(body)) != Framed::none;)
            on_framed(server, event, body);
    }
    on_end_of_input(server);
    return 0;
}
