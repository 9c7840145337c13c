// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/symmap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The first sixteen bytes of a name, zero-padded: they order names as
// their bytes do, and a label rarely has more.
struct NameKey {
    std::array<unsigned char, 16> bytes{};
    std::uint32_t index = 0;
};

NameKey name_key(std::string_view name, std::uint32_t index)
{
    NameKey key;
    std::memcpy(key.bytes.data(), name.data(), std::min(name.size(), key.bytes.size()));
    key.index = index;
    return key;
}

char* put_hex4(char* out, std::uint16_t value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out[0] = hex[value >> 12];
    out[1] = hex[value >> 8 & 0xF];
    out[2] = hex[value >> 4 & 0xF];
    out[3] = hex[value & 0xF];
    return out + 4;
}

char* put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

std::size_t digits(std::int64_t n)
{
    std::size_t d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// What a row of the map takes: the name's column and two blanks, "$HHHH",
// two blanks, the file name, a colon, the line number and the newline.
std::size_t row_size(std::size_t width, std::size_t file, std::int64_t line)
{
    return width + 2 + 5 + 2 + file + 1 + digits(line) + 1;
}

// Writes "NAME...  $HHHH  FILE:LINE\n" at out; returns its end.
char* put_row(char* out, const MapSymbol& s, std::size_t width, std::string_view file)
{
    out = put(out, s.name);
    out = std::fill_n(out, width - s.name.size() + 2, ' ');
    *out++ = '$';
    out = put_hex4(out, s.value);
    out = put(out, "  ");
    out = put(out, file);
    *out++ = ':';
    out = std::to_chars(out, out + digits(s.line), s.line).ptr;
    *out++ = '\n';
    return out;
}

}  // namespace

bool expression_name(std::string_view name)
{
    if (name.empty() || !(letter(name[0]) || name[0] == '_' || name[0] == '.'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return letter(c) || digit(c) || c == '_' || c == '.' || c == '$';
    });
}

bool noice_name(std::string_view name)
{
    if (name.empty() || digit(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return letter(c) || digit(c) || c == '_' || c == '.' || c == '$' || c == '?';
    });
}

std::vector<std::uint32_t> name_order(const std::vector<MapSymbol>& symbols)
{
    const std::size_t n = symbols.size();
    std::vector<NameKey> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        keys.push_back(name_key(symbols[i].name, static_cast<std::uint32_t>(i)));
    // A radix sort, one byte of the keys at a time from the last: each pass
    // is stable, and one whose byte is the same in every key is skipped.
    // The counts of each byte's values do not change from pass to pass, so
    // one reading of the keys takes them all.
    std::vector<std::array<std::uint32_t, 256>> counts(16);
    for (const NameKey& k : keys)
        for (std::size_t b = 0; b < 16; ++b)
            ++counts[b][k.bytes[b]];
    std::vector<NameKey> spare(n);
    for (std::size_t b = 16; b-- > 0;) {
        std::array<std::uint32_t, 256>& start = counts[b];
        if (n == 0 || start[keys[0].bytes[b]] == n)
            continue;
        std::uint32_t before = 0;
        for (std::uint32_t& c : start)
            before += std::exchange(c, before);
        for (const NameKey& k : keys)
            spare[start[k.bytes[b]]++] = k;
        keys.swap(spare);
    }
    // Names that share their first sixteen bytes go by all of them.
    const auto same_key = [](const NameKey& a, const NameKey& b) { return a.bytes == b.bytes; };
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = std::find_if_not(run + 1, keys.end(), [&](const NameKey& k) { return same_key(k, *run); });
        if (end - run > 1)
            std::sort(run, end, [&symbols](const NameKey& a, const NameKey& b) {
                return symbols[a.index].name < symbols[b.index].name;
            });
        run = end;
    }
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (const NameKey& k : keys)
        order.push_back(k.index);
    return order;
}

void reorder(std::vector<MapSymbol>& symbols, const std::vector<std::uint32_t>& order)
{
    std::vector<MapSymbol> sorted;
    sorted.reserve(order.size());
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(symbols[i]));
    symbols = std::move(sorted);
}

std::string map_text(const std::vector<MapSymbol>& symbols, const std::vector<std::string>& files)
{
    // Names are padded to the longest a label can be, so the columns stay put
    // from one build to the next.
    std::size_t width = 15;
    for (const MapSymbol& s : symbols)
        width = std::max(width, s.name.size());
    std::size_t room = 0;
    for (const MapSymbol& s : symbols)
        room += row_size(width, files[static_cast<std::size_t>(s.file)].size(), s.line);

    const std::string head = "asm6801 symbol map: " + std::to_string(symbols.size()) +
                             (symbols.size() == 1 ? " symbol" : " symbols") + ", by name, then by value\n";
    std::string text(head.size() + 2 * room, '\0');
    char* out = put(text.data(), head);

    // Each row is written once, in name order; the rows by value are copies.
    // A counting sort over the 65536 values keeps the name order within each.
    std::vector<std::uint32_t> row(symbols.size() + 1);
    std::vector<std::uint32_t> start(65537, 0);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        row[i] = static_cast<std::uint32_t>(out - text.data());
        out = put_row(out, symbols[i], width, files[static_cast<std::size_t>(symbols[i].file)]);
        ++start[symbols[i].value + 1u];
    }
    row[symbols.size()] = static_cast<std::uint32_t>(out - text.data());
    for (std::size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    std::vector<std::uint32_t> by_value(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i)
        by_value[start[symbols[i].value]++] = static_cast<std::uint32_t>(i);
    for (const std::uint32_t i : by_value)
        out = std::copy(text.data() + row[i], text.data() + row[i + 1], out);
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string noice_text(const std::vector<MapSymbol>& symbols)
{
    constexpr std::string_view DEFINE = "DEFINE ";
    std::size_t room = 0;
    for (const MapSymbol& s : symbols)
        room += DEFINE.size() + s.name.size() + 8;
    std::string text(room, '\0');
    char* out = text.data();
    for (const MapSymbol& s : symbols) {
        if (!noice_name(s.name))
            continue;
        out = put(out, DEFINE);
        out = put(out, s.name);
        out = put(out, " 0x");
        out = put_hex4(out, s.value);
        *out++ = '\n';
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}
