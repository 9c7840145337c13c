// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/convert.h"

#include <array>

namespace {

// In the order of ObjectFormat; the names are format_names'.
// clang-format off
// name         summary                                            format
constexpr std::array<Format, 5> table = {{
    {"ascii-hex", "ASCII-Hex for EPROM programmers (STX ... ETX)",   ObjectFormat::ascii_hex},
    {"binary",    "raw image from the lowest address, gaps 0xFF",     ObjectFormat::binary},
    {"ihex",      "Intel HEX with 16-bit addresses",                  ObjectFormat::ihex},
    {"srec",      "Motorola S-records, as the assembler writes them", ObjectFormat::srec},
    {"tektronix", "Tektronix hex with 16-bit addresses",              ObjectFormat::tektronix},
}};
// clang-format on

constexpr bool named_as_format_names()
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name != name_of(static_cast<ObjectFormat>(i)) || table[i].format != static_cast<ObjectFormat>(i))
            return false;
    return std::size(format_names) == table.size();
}
static_assert(named_as_format_names(), "table[f] writes the format f, by its name");

const Format& writer_of(ObjectFormat f) { return table[static_cast<std::size_t>(f)]; }

}  // namespace

std::span<const Format> formats() { return table; }

const Format* format_named(std::string_view name)
{
    ObjectFormat f;
    return object_format_named(name, f) ? &writer_of(f) : nullptr;
}

const Format& format_for(std::string_view path)
{
    ObjectFormat f;
    return writer_of(object_format_for(path, f) ? f : ObjectFormat::srec);
}

std::string extension_names()
{
    std::string names;
    const std::size_t n = std::size(format_extensions);
    for (std::size_t i = 0; i < n; ++i) {
        const FormatWord& e = format_extensions[i];
        names += std::string(i == 0 ? "" : " ") + std::string(e.word);
        if (i + 1 == n || format_extensions[i + 1].format != e.format)
            names += " (" + std::string(name_of(e.format)) + (i + 1 == n ? ")" : "),");
    }
    return names;
}
