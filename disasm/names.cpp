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

bool label_name(std::string_view name, std::size_t limit)
{
    return !name.empty() && name.size() <= limit && start_char(name[0]) &&
           std::all_of(name.begin(), name.end(), name_char);
}

long read_symbols(std::string_view text, std::vector<Symbol>& symbols, std::vector<std::string>& warnings,
                  std::string& failure)
{
    std::map<std::string, unsigned> seen;
    long number = 0;
    for (std::string_view line; next_line(text, line);) {
        ++number;
        // The map's head line and its checksum line (--checksum), and the
        // NoICE file's source-level commands, name nothing.
        const std::vector<std::string_view> w = words(line);
        const bool map_row = w.size() >= 2 && w[1].size() == 5 && w[1][0] == '$';
        if (w.empty() || line.substr(0, 20) == "asm6801 symbol map: " || line.substr(0, 9) == "checksum " ||
            (!map_row && (w[0] == "FILE" || (w[0] == "LINE" && w.size() == 3 && w[2].starts_with("0x")))))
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

namespace {

// The naming so far: names by address, and the names taken.
struct Naming {
    Names names;
    std::set<std::string> used;
    bool add(unsigned address, const std::string& name)
    {
        if (!used.insert(name).second)
            return false;
        names.at[address & 0xFFFF].push_back(name);
        return true;
    }
};

// The targets of the part's vectors in the image, RESET's first, then in
// address order: a routine that the reset vector shares with others (COP,
// ILLOP) is the reset routine.
std::vector<std::pair<unsigned, const char*>> reset_first(const Image& image, const Device& device)
{
    std::vector<std::pair<unsigned, const char*>> targets;
    for (const VectorTarget& v : vector_targets(image, device))
        targets.emplace_back(v.target, vector_name(device, v.vector));
    std::stable_partition(targets.begin(), targets.end(),
                          [&](const auto& t) { return t.second == device.vectors.back(); });
    return targets;
}

// The part's registers that direct and extended operands address, each
// with its full name on its line.
void name_registers(const Image& image, const Device& device, const Flow& flow, Naming& naming)
{
    for (unsigned a = 0; a < 0x10000; ++a) {
        unsigned operand = 0;
        if (flow.use[a] != U_START || !operand_address(image, a, *flow.form[a], operand))
            continue;
        const Register* r = register_at(device, operand);
        if (r != nullptr && naming.names.at[operand].empty() && naming.add(operand, r->name))
            naming.names.comment[operand] = r->title;
    }
}

}  // namespace

std::vector<bool> given_names(const Image& image, const NameSources& sources)
{
    std::vector<bool> given(0x10000, false);
    for (const Symbol& s : sources.symbols)
        given[s.value] = true;
    for (const InfoName& n : sources.info.labels)
        given[n.address] = true;
    for (const InfoName& v : sources.info.vectors)
        given[word_at(image, v.address)] = true;
    return given;
}

Names assign_names(const Image& image, const Device& device, const Flow& flow, const NameSources& sources)
{
    Naming naming;
    Names& names = naming.names;
    names.given = given_names(image, sources);
    // The person's names first: they label their lines.
    std::vector<std::size_t> fixed(0x10000, 0);
    for (const InfoName& n : sources.info.labels) {
        if (naming.add(n.address, n.name))
            ++fixed[n.address];
        if (!n.comment.empty())
            names.comment[n.address] = n.comment;
    }
    for (const InfoName& v : sources.info.vectors)
        if (naming.add(word_at(image, v.address), v.name))
            ++fixed[word_at(image, v.address)];
    for (const Symbol& s : sources.symbols)
        if (!naming.used.count(s.name))
            naming.add(s.value, s.name);
    // A vector's name that a symbol gave elsewhere leaves its target an L name below.
    std::vector<bool> wanted = flow.wanted;
    for (const auto& [target, name] : reset_first(image, device)) {
        wanted[target] = true;
        if (names.at[target].empty())
            naming.add(target, name);
    }
    if (sources.registers)
        name_registers(image, device, flow, naming);
    for (unsigned a = 0; a < 0x10000; ++a) {
        if (!wanted[a] || !names.at[a].empty())
            continue;
        std::string name = l_name(a);
        for (int n = 2; !naming.add(a, name); ++n)
            name = l_name(a) + "_" + std::to_string(n);
    }
    for (unsigned a = 0; a < 0x10000; ++a)
        std::sort(names.at[a].begin() + static_cast<std::ptrdiff_t>(std::min(fixed[a], names.at[a].size())),
                  names.at[a].end());
    return std::move(names);
}
