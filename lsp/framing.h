// SPDX-License-Identifier: GPL-3.0-or-later
// The base protocol of the language server: each message is a header of
// "Name: value" lines, a blank line, and a body of Content-Length bytes.
// The reader takes bytes as they come and hands back whole bodies; it never
// holds more than one body and a header line at a time, so a client that
// sends garbage costs bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/bounds.h"

// The largest body read; a larger one is read past and dropped.
inline constexpr std::uint64_t MAX_BODY = INPUT_BOUND;
// The deepest nesting of arrays and objects a body may have.
inline constexpr int MAX_DEPTH = 256;

enum class Framed : std::uint8_t {
    none,        // more bytes are needed
    message,     // body holds one message's text
    bad_header,  // a header without a valid Content-Length, skipped
    too_large,   // a body above MAX_BODY, read and dropped
    too_deep,    // a body nested deeper than MAX_DEPTH, dropped
};

class MessageReader {
public:
    void feed(std::string_view bytes);
    // The next event of the bytes fed so far.
    Framed next(std::string& body);

private:
    enum class State : std::uint8_t { header, body, drop };
    Framed header_line(std::string_view line);
    std::string buffer_;
    std::size_t pos_ = 0;
    State state_ = State::header;
    std::uint64_t length_ = 0;  // of the body being read or dropped
    bool has_length_ = false;
    bool header_bad_ = false;
    bool header_seen_ = false;
};

// A body with its header, ready to be written.
std::string frame(std::string_view body);

// Whether no array or object in the JSON text lies deeper than limit.
bool nesting_within(std::string_view json, int limit);
