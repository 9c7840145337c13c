// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/output_line.h"

#include <charconv>

namespace {

// A listing line starts with the address ("%04x") or four blanks, then the
// first byte slot, which begins with a blank. No other line starts so: a
// line number is followed by a colon, a file name here is one the caller
// chose (an absolute path), and no fixed message has four lower-case hex
// digits or blanks before a blank.
bool is_listing(std::string_view line)
{
    if (line.size() < 5 || line[4] != ' ')
        return false;
    for (int i = 0; i < 4; ++i) {
        const char c = line[i];
        if (c != ' ' && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f'))
            return false;
    }
    return true;
}

// Reads "N: " at the front of rest; on success rest is what follows.
bool take_number(std::string_view& rest, long long& number)
{
    const char* end = rest.data() + rest.size();
    const auto [stop, ec] = std::from_chars(rest.data(), end, number);
    if (ec != std::errc() || stop == rest.data() || *rest.data() == '-' || end - stop < 2 ||
        stop[0] != ':' || stop[1] != ' ')
        return false;
    rest.remove_prefix(static_cast<std::size_t>(stop - rest.data()) + 2);
    return true;
}

OutputLine diagnostic(int file, long long number, std::string_view text)
{
    constexpr std::string_view warning = "Warning --- ";
    if (text.starts_with(warning))
        return {LineKind::warning, file, number, text.substr(warning.size())};
    return {LineKind::error, file, number, text};
}

}  // namespace

OutputLine read_output_line(std::string_view line, std::span<const std::string> names)
{
    if (is_listing(line))
        return {LineKind::listing, -1, 0, line};

    constexpr std::string_view count = "Errors: ";
    if (line.starts_with(count)) {
        std::string_view rest = line.substr(count.size());
        long long n = 0;
        const auto [stop, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (ec == std::errc() && stop == rest.data() + rest.size() && !rest.empty() && rest[0] != '-')
            return {LineKind::error_count, -1, n};
    }

    long long number = 0;
    if (names.size() == 1) {
        std::string_view rest = line;
        if (take_number(rest, number))
            return diagnostic(0, number, rest);
    } else {
        // "NAME,N: text"; the longest name wins, should one name be the
        // start of another.
        int found = -1;
        std::string_view text;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != ',' ||
                (found >= 0 && name.size() <= names[found].size()))
                continue;
            std::string_view rest = line.substr(name.size() + 1);
            long long n = 0;
            if (take_number(rest, n)) {
                found = static_cast<int>(i);
                number = n;
                text = rest;
            }
        }
        if (found >= 0)
            return diagnostic(found, number, text);
    }

    // "as: can't open NAME": the name is the rest of the line.
    constexpr std::string_view as = "as: ";
    if (line.starts_with(as)) {
        int found = -1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (line.size() > as.size() + name.size() && line.ends_with(name) &&
                line[line.size() - name.size() - 1] == ' ' &&
                (found < 0 || name.size() > names[found].size()))
                found = static_cast<int>(i);
        }
        if (found >= 0) {
            const std::size_t what = line.size() - as.size() - names[found].size() - 1;
            return {LineKind::file_failure, found, 0, line.substr(as.size(), what)};
        }
    }
    return {LineKind::fatal, -1, 0, line};
}
