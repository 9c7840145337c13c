// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/names.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "frontend/text_lines.h"

namespace {

bool start_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.'; }
bool name_char(char c) { return start_char(c) || (c >= '0' && c <= '9') || c == '$'; }

int hex_digit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

// Four hex digits at the start of text; -1 when they are not there or more follow.
long hex4(std::string_view text)
{
    if (text.size() < 4 || (text.size() > 4 && hex_digit(text[4]) >= 0))
        return -1;
    long v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hex_digit(text[static_cast<std::size_t>(i)]);
        if (d < 0)
            return -1;
        v = v << 4 | d;
    }
    return v;
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            w.push_back(line.substr(start, i - start));
    }
    return w;
}

// One line of either file: "NAME $HHHH FILE:LINE" or "DEFINE NAME 0xHHHH".
bool parse_line(std::string_view line, std::string_view& name, long& value)
{
    const std::vector<std::string_view> w = words(line);
    if (w.size() == 3 && w[0] == "DEFINE" && w[2].substr(0, 2) == "0x") {
        name = w[1];
        value = w[2].size() == 6 ? hex4(w[2].substr(2)) : -1;
        return value >= 0;
    }
    if (w.size() >= 2 && w[1].size() == 5 && w[1][0] == '$') {
        name = w[0];
        value = hex4(w[1].substr(1));
        return value >= 0;
    }
    return false;
}

std::string numbered(long line, const std::string& text) { return std::to_string(line) + ": " + text; }

// Keeps a name's first value; a second one is dropped. A map lists every
// name twice, with one value.
void add_symbol(std::vector<Symbol>& symbols, std::map<std::string, unsigned>& seen, std::vector<std::string>& warnings,
                Symbol s)
{
    const auto [first, added] = seen.emplace(s.name, s.value);
    if (added)
        symbols.push_back(std::move(s));
    else if (first->second != s.value)
        warnings.push_back(numbered(s.line, "'" + s.name + "' has another value already; dropped"));
}

std::string l_name(unsigned address)
{
    char text[8];
    std::snprintf(text, sizeof text, "L%04X", address & 0xFFFF);
    return text;
}

}  // namespace

bool label_name(std::string_view name)
{
    return !name.empty() && name.size() <= 15 && start_char(name[0]) &&
           std::all_of(name.begin(), name.end(), name_char);
}

long read_symbols(std::string_view text, std::vector<Symbol>& symbols, std::vector<std::string>& warnings,
                  std::string& failure)
{
    std::map<std::string, unsigned> seen;
    long number = 0;
    for (std::string_view line; next_line(text, line);) {
        ++number;
        if (words(line).empty() || line.substr(0, 20) == "asm6801 symbol map: ")
            continue;
        std::string_view name;
        long value = 0;
        if (!parse_line(line, name, value)) {
            failure = "not a line of an asm6801 map or NoICE file";
            return number;
        }
        if (!label_name(name)) {
            std::string shown;
            for (const char c : name.substr(0, 40))
                shown += c >= 0x20 && c < 0x7F ? c : '?';
            warnings.push_back(numbered(number, "'" + shown + "' is no label name; dropped"));
            continue;
        }
        add_symbol(symbols, seen, warnings, {std::string(name), static_cast<unsigned>(value), number});
    }
    return 0;
}

Names assign_names(const Image& image, engine::Cpu chip, const Flow& flow, const std::vector<Symbol>& symbols)
{
    Names names;
    std::set<std::string> used;
    for (const Symbol& s : symbols) {
        names.at[s.value].push_back(s.name);
        used.insert(s.name);
    }
    // A target of several vectors takes the first one's name; one whose
    // vector name the symbol file gave elsewhere takes an L name below.
    std::vector<bool> wanted = flow.wanted;
    for (const auto [vector, target] : vector_targets(image, chip)) {
        wanted[target] = true;
        const char* name = vector_name(chip, vector);
        if (names.at[target].empty() && used.insert(name).second)
            names.at[target].push_back(name);
    }
    for (unsigned a = 0; a < 0x10000; ++a) {
        if (!wanted[a] || !names.at[a].empty())
            continue;
        std::string name = l_name(a);
        for (int n = 2; !used.insert(name).second; ++n)
            name = l_name(a) + "_" + std::to_string(n);
        names.at[a].push_back(name);
    }
    for (auto& n : names.at)
        std::sort(n.begin(), n.end());
    return names;
}
