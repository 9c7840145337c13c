// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/framing.h"

#include <algorithm>

namespace {

// A header line longer than this is no header of the protocol: it is
// thrown away as it comes, so that a stream without newlines cannot grow
// the buffer.
constexpr std::size_t MAX_LINE = 4096;

bool iequal(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; };
               return lower(x) == lower(y);
           });
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A decimal count of at most 18 digits, nothing else.
bool parse_length(std::string_view s, std::uint64_t& value)
{
    if (s.empty() || s.size() > 18)
        return false;
    value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

}  // namespace

void MessageReader::feed(std::string_view bytes)
{
    if (pos_ > 0 && (pos_ == buffer_.size() || pos_ >= (1u << 16))) {
        buffer_.erase(0, pos_);
        pos_ = 0;
        // A large message read leaves no large buffer behind.
        if (buffer_.empty() && buffer_.capacity() > (1u << 20))
            std::string().swap(buffer_);
    }
    buffer_.append(bytes);
}

Framed MessageReader::header_line(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (!line.empty()) {
        header_seen_ = true;
        const std::size_t colon = line.find(':');
        std::uint64_t value = 0;
        if (colon == std::string_view::npos)
            header_bad_ = true;
        else if (iequal(trim(line.substr(0, colon)), "Content-Length")) {
            if (!parse_length(trim(line.substr(colon + 1)), value) || (has_length_ && value != length_))
                header_bad_ = true;
            has_length_ = true;
            length_ = value;
        }
        return Framed::none;
    }
    // A blank line ends the header; stray blank lines between messages
    // make no header at all and are passed over.
    const bool seen = header_seen_;
    const bool good = has_length_ && !header_bad_;
    header_seen_ = has_length_ = header_bad_ = false;
    if (!seen)
        return Framed::none;
    if (!good)
        return Framed::bad_header;
    state_ = length_ > MAX_BODY ? State::drop : State::body;
    return Framed::none;
}

Framed MessageReader::next(std::string& body)
{
    for (;;) {
        const std::size_t avail = buffer_.size() - pos_;
        if (state_ == State::body) {
            if (avail < length_)
                return Framed::none;
            if (length_ >= (1u << 20)) {
                // A large body takes the buffer's storage rather than a
                // copy of it (an opened file's text: the server's peak);
                // the bytes after it are copied back instead.
                std::string rest = buffer_.substr(pos_ + length_);
                buffer_.erase(0, pos_);
                buffer_.resize(length_);
                body.swap(buffer_);
                buffer_ = std::move(rest);
                pos_ = 0;
            } else {
                body.assign(buffer_, pos_, length_);
                pos_ += length_;
            }
            state_ = State::header;
            return nesting_within(body, MAX_DEPTH) ? Framed::message : Framed::too_deep;
        }
        if (state_ == State::drop) {
            const std::uint64_t n = std::min<std::uint64_t>(avail, length_);
            pos_ += n;
            length_ -= n;
            if (length_ > 0)
                return Framed::none;
            state_ = State::header;
            return Framed::too_large;
        }
        const std::size_t newline = buffer_.find('\n', pos_);
        if (newline == std::string::npos) {
            if (avail > MAX_LINE) {
                header_seen_ = header_bad_ = true;
                pos_ = buffer_.size();
            }
            return Framed::none;
        }
        const std::string_view line(buffer_.data() + pos_, newline - pos_);
        pos_ = newline + 1;
        if (line.size() > MAX_LINE) {
            header_seen_ = header_bad_ = true;
            continue;
        }
        const Framed event = header_line(line);
        if (event != Framed::none)
            return event;
    }
}

std::string frame(std::string_view body)
{
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

bool nesting_within(std::string_view json, int limit)
{
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
