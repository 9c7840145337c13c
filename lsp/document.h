// SPDX-License-Identifier: GPL-3.0-or-later
// The text of one open buffer and the mapping between its bytes and the
// protocol's positions: zero-based lines, ended by LF, CR LF or a lone CR,
// and columns in UTF-16 units. A position past the end of its line, or a
// line past the end of the text, is taken as that end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Position {
    std::size_t line = 0;
    std::size_t character = 0;
    bool operator==(const Position&) const = default;
};

class Document {
public:
    explicit Document(std::string text = {});
    // A copy of same's text, whose lines are same's.
    Document(std::string text, const Document& same);
    const std::string& text() const { return text_; }
    std::size_t lines() const { return starts_.size(); }
    // The bytes of line n, without its line end; n below lines().
    std::string_view line(std::size_t n) const;
    std::size_t line_start(std::size_t n) const { return starts_[n]; }
    std::size_t offset(Position p) const;
    Position position(std::size_t offset) const;
    // The end of line n (below lines()), in UTF-16 units like any position.
    Position line_end(std::size_t n) const { return position(starts_[n] + line(n).size()); }
    // Replaces the bytes between two positions (the whole text when whole).
    void replace(Position from, Position to, std::string_view text);
    void assign(std::string text);

private:
    void index();
    void reindex(std::size_t a, std::size_t b, std::size_t n);
    std::string text_;
    std::vector<std::size_t> starts_;  // where each line begins
};
