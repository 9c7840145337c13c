// SPDX-License-Identifier: GPL-3.0-or-later
// The object formats by name and by file name extension: the names -O of
// asm6801 and -I of dis6801 take, and the extensions that choose a format
// when none is named.
#pragma once

#include <cstdint>
#include <string_view>

enum class ObjectFormat : std::uint8_t { ascii_hex, binary, ihex, srec, tektronix };

struct FormatWord {
    std::string_view word;  // a name, or an extension with its dot
    ObjectFormat format;
};

// In the order of ObjectFormat, which the help texts follow.
// clang-format off
// name         format
inline constexpr FormatWord format_names[] = {
    {"ascii-hex", ObjectFormat::ascii_hex},
    {"binary",    ObjectFormat::binary},
    {"ihex",      ObjectFormat::ihex},
    {"srec",      ObjectFormat::srec},
    {"tektronix", ObjectFormat::tektronix},
};
// clang-format on

// Grouped by format, in the order asm6801 --help tells them.
// clang-format off
// extension   format
inline constexpr FormatWord format_extensions[] = {
    {".s19",  ObjectFormat::srec},
    {".srec", ObjectFormat::srec},
    {".mot",  ObjectFormat::srec},
    {".hex",  ObjectFormat::ihex},
    {".ihx",  ObjectFormat::ihex},
    {".bin",  ObjectFormat::binary},
};
// clang-format on

constexpr bool in_format_order()
{
    for (std::size_t i = 0; i < std::size(format_names); ++i)
        if (format_names[i].format != static_cast<ObjectFormat>(i))
            return false;
    return true;
}
static_assert(in_format_order(), "format_names[f] names the format f");

constexpr bool ends_with_nocase(std::string_view s, std::string_view suffix)
{
    if (s.size() < suffix.size())
        return false;
    s.remove_prefix(s.size() - suffix.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// The format of that name; false when there is none.
constexpr bool object_format_named(std::string_view name, ObjectFormat& format)
{
    for (const FormatWord& f : format_names)
        if (f.word == name) {
            format = f.format;
            return true;
        }
    return false;
}

// The format a file name asks for by its extension; false for another one.
constexpr bool object_format_for(std::string_view path, ObjectFormat& format)
{
    for (const FormatWord& f : format_extensions)
        if (ends_with_nocase(path, f.word)) {
            format = f.format;
            return true;
        }
    return false;
}

constexpr std::string_view name_of(ObjectFormat format) { return format_names[static_cast<std::size_t>(format)].word; }
