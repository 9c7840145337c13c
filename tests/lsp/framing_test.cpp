// SPDX-License-Identifier: GPL-3.0-or-later
// The message reader: every way a stream of bytes falls into events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/framing.h"

namespace {

struct Event {
    Framed kind;
    std::string body;
    bool operator==(const Event&) const = default;
};

std::vector<Event> events_of(std::string_view bytes, std::size_t chunk)
{
    MessageReader reader;
    std::vector<Event> events;
    std::string body;
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
        reader.feed(bytes.substr(i, chunk));
        for (Framed e; (e = reader.next(body)) != Framed::none;)
            events.push_back({e, e == Framed::message ? body : ""});
    }
    return events;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<Event> expected;
};

const Event msg(const char* body) { return {Framed::message, body}; }
const Event bad{Framed::bad_header, ""};

TEST(Framing, Cases)
{
    const std::string deep = std::string(257, '[') + std::string(257, ']');
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    const Case cases[] = {
        {"one message", "Content-Length: 2\r\n\r\n{}", {msg("{}")}},
        {"two, and a type header", "Content-Length: 1\r\nContent-Type: x\r\n\r\n1Content-Length: 1\r\n\r\n2",
         {msg("1"), msg("2")}},
        {"name in any case, blanks around the value", "content-length:   3 \r\n\r\n[1]", {msg("[1]")}},
        {"bare line feeds", "Content-Length: 2\n\n{}", {msg("{}")}},
        {"stray blank lines between messages", "\r\n\r\nContent-Length: 1\r\n\r\n5", {msg("5")}},
        {"no Content-Length: skipped to the blank line", "Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\n7",
         {bad, msg("7")}},
        {"a value that is no number", "Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n7", {bad, msg("7")}},
        {"a negative value", "Content-Length: -1\r\n\r\n", {bad}},
        {"a line without a colon", "Content-Length: 1\r\ngarbage\r\n\r\nContent-Length: 1\r\n\r\n8",
         {bad, msg("8")}},
        {"two different lengths", "Content-Length: 1\r\nContent-Length: 2\r\n\r\n", {bad}},
        {"a body above 64 MiB is read past", "Content-Length: 67108865\r\n\r\n", {}},
        {"nested 257 deep", "Content-Length: 514\r\n\r\n" + deep + "Content-Length: 1\r\n\r\n9",
         {{Framed::too_deep, ""}, msg("9")}},
        {"nested 256 deep", "Content-Length: 512\r\n\r\n" + deepest, {msg(deepest.c_str())}},
        {"brackets in strings do not nest", "Content-Length: 300\r\n\r\n\"" + std::string(298, '[') + "\"",
         {msg(("\"" + std::string(298, '[') + "\"").c_str())}},
        {"an unfinished body waits", "Content-Length: 5\r\n\r\nabc", {}},
    };
    for (const Case& c : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, c.input.size() + 1})
            EXPECT_EQ(events_of(c.input, chunk), c.expected) << c.name << ", chunks of " << chunk;
}

TEST(Framing, LargeBodyIsDroppedOnceRead)
{
    MessageReader reader;
    std::string body;
    reader.feed("Content-Length: 67108865\r\n\r\n");
    EXPECT_EQ(reader.next(body), Framed::none);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) {
        reader.feed(block);
        EXPECT_EQ(reader.next(body), Framed::none);
    }
    reader.feed("x" "Content-Length: 1\r\n\r\n1");
    EXPECT_EQ(reader.next(body), Framed::too_large);
    EXPECT_EQ(reader.next(body), Framed::message);
    EXPECT_EQ(body, "1");
}

// A body of a MiB or more leaves the reader with its storage: the messages
// read with it, before and after, stay whole.
TEST(Framing, LargeBodyAmongOthers)
{
    const std::string large(3 << 19, 'x');
    const std::string input = "Content-Length: 1\r\n\r\n1Content-Length: " + std::to_string(large.size()) +
                              "\r\n\r\n" + large + "Content-Length: 1\r\n\r\n2";
    const std::vector<Event> expected = {msg("1"), {Framed::message, large}, msg("2")};
    for (const std::size_t chunk : {std::size_t{1000}, std::size_t{1} << 16, input.size() + 1})
        EXPECT_EQ(events_of(input, chunk), expected) << "chunks of " << chunk;
}

TEST(Framing, EndlessHeaderLineIsThrownAway)
{
    MessageReader reader;
    std::string body;
    const std::string block(1 << 16, 'h');
    for (int i = 0; i < 32; ++i) {
        reader.feed(block);
        EXPECT_EQ(reader.next(body), Framed::none);
    }
    reader.feed("\r\n\r\nContent-Length: 1\r\n\r\n1");
    EXPECT_EQ(reader.next(body), Framed::bad_header);
    EXPECT_EQ(reader.next(body), Framed::message);
}

TEST(Framing, Frame)
{
    EXPECT_EQ(frame("{}"), "Content-Length: 2\r\n\r\n{}");
    EXPECT_EQ(frame(""), "Content-Length: 0\r\n\r\n");
}

}  // namespace
