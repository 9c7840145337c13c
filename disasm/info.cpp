// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/info.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "disasm/address.h"
#include "disasm/insn_text.h"
#include "disasm/names.h"
#include "frontend/text_lines.h"

namespace {

// The directive being read: its words, its place, where problems go.
struct Directive {
    std::vector<std::string_view> words;
    std::string quoted;  // the "..." text at its end
    bool has_quoted = false;
    Where at;
    std::vector<InfoError>& errors;
    bool bad = false;
    void error(std::string text)
    {
        if (!bad)
            errors.push_back({at, std::move(text)});
        bad = true;
    }
};

std::string shown(std::string_view text)
{
    std::string s;
    for (const char c : text.substr(0, 40))
        s += c >= 0x20 && c < 0x7F ? c : '?';
    return s;
}

// Splits a line into words and a quoted text; '#' outside the quotes ends it.
bool split(std::string_view line, Directive& d)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#')
            break;
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos || d.has_quoted) {
                d.error(close == std::string_view::npos ? "a text has no closing '\"'" : "one text in quotes only");
                return false;
            }
            d.quoted.assign(line.substr(i + 1, close - i - 1));
            d.has_quoted = true;
            i = close + 1;
            continue;
        }
        if (d.has_quoted) {
            d.error("nothing but a comment may follow the text in quotes");
            return false;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#' && line[i] != '"')
            ++i;
        d.words.push_back(line.substr(start, i - start));
    }
    return true;
}

bool address(Directive& d, std::string_view text, unsigned& value)
{
    const long v = parse_address(text);
    if (v < 0) {
        d.error("'" + shown(text) + "' is no address from $0000 to $FFFF");
        return false;
    }
    value = static_cast<unsigned>(v);
    return true;
}

bool range(Directive& d, std::string_view text, unsigned& low, unsigned& high)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        d.error("'" + shown(text) + "' is no range LOW-HIGH");
        return false;
    }
    if (!address(d, text.substr(0, dash), low) || !address(d, text.substr(dash + 1), high))
        return false;
    if (high < low) {
        d.error("the range " + shown(text) + " ends before it starts");
        return false;
    }
    return true;
}

bool name(Directive& d, std::string_view text, std::size_t limit)
{
    if (label_name(text, limit))
        return true;
    d.error("'" + shown(text) +
            "' is no label name (a letter, '_' or '.', then letters, digits, '_', '.' or '$'; at most " +
            std::to_string(limit) + ")");
    return false;
}

// The words a directive takes after its own, and whether it takes a text.
struct Shape {
    const char* word;
    std::size_t least, most;
    bool text;
};
// directive   words  text
constexpr Shape shapes[] = {
    {"bytes", 1, 1, false},  {"code", 1, 1, false},   {"comment", 1, 1, true},  {"cpu", 1, 1, false},
    {"device", 1, 1, false}, {"entry", 1, 2, false},  {"inline", 2, 2, false},  {"label", 2, 2, true},
    {"text", 1, 1, false},   {"vector", 2, 2, false}, {"vectors", 1, 1, false}, {"words", 1, 1, false},
};

constexpr bool sorted(std::span<const Shape> rows)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (std::string_view(rows[i - 1].word) >= std::string_view(rows[i].word))
            return false;
    return true;
}
static_assert(sorted(shapes), "shape_of bisects: rows must ascend by word");

const Shape* shape_of(std::string_view word)
{
    const auto* s = std::lower_bound(std::begin(shapes), std::end(shapes), word,
                                     [](const Shape& a, std::string_view w) { return a.word < w; });
    return s != std::end(shapes) && s->word == word ? s : nullptr;
}

bool well_formed(Directive& d, const Shape* s)
{
    if (s == nullptr) {
        d.error("unknown directive '" + shown(d.words[0]) + "'");
        return false;
    }
    const std::size_t n = d.words.size() - 1;
    if (n < s->least || n > s->most || (d.has_quoted && !s->text) ||
        (s->text && !d.has_quoted && std::string_view(s->word) == "comment")) {
        static constexpr const char* forms[] = {
            "bytes LOW-HIGH", "code LOW-HIGH",     "comment ADDR \"TEXT\"",  "cpu 68hc11|hd6301",
            "device NAME",    "entry ADDR [NAME]", "inline ADDR COUNT|zero", "label ADDR NAME [\"COMMENT\"]",
            "text LOW-HIGH",  "vector ADDR NAME",  "vectors LOW-HIGH",       "words LOW-HIGH",
        };
        d.error(std::string("the directive is ") + forms[s - shapes]);
        return false;
    }
    return true;
}

void take_range(Directive& d, Info& info, Region kind)
{
    unsigned low = 0;
    unsigned high = 0;
    if (!range(d, d.words[1], low, high))
        return;
    info.ranges.push_back({low, high, kind, d.at});
    info.addresses.push_back({d.at, low});
    info.addresses.push_back({d.at, high});
}

void take_inline(Directive& d, Info& info, unsigned at)
{
    const std::string_view count = d.words[2];
    int n = -1;
    if (count != "zero") {
        const long v = parse_address(count);
        if (v < 1 || v > 255 || count[0] == '$' || count.substr(0, 2) == "0x") {
            d.error("'" + shown(count) + "' is no count from 1 to 255, nor 'zero'");
            return;
        }
        n = static_cast<int>(v);
    }
    info.inlines[at] = n;
}

void take(Directive& d, Info& info, std::size_t limit)
{
    const std::string_view word = d.words[0];
    if (!well_formed(d, shape_of(word)))
        return;
    static constexpr std::pair<std::string_view, Region> kinds[] = {
        {"code", RG_CODE}, {"bytes", RG_BYTES}, {"words", RG_WORDS}, {"text", RG_TEXT}, {"vectors", RG_VECTORS},
    };
    for (const auto& [w, kind] : kinds)
        if (word == w) {
            take_range(d, info, kind);
            return;
        }
    if (word == "cpu") {
        if (d.words[1] != "68hc11" && d.words[1] != "hd6301")
            d.error("unknown CPU '" + shown(d.words[1]) + "' (choose 68hc11 or hd6301)");
        else
            info.cpu = d.words[1];
        return;
    }
    if (word == "device") {
        if (device_named(d.words[1]) == nullptr)
            d.error("unknown device '" + shown(d.words[1]) + "' (see dis6801 --help)");
        else
            info.device = d.words[1], info.device_at = d.at;
        return;
    }
    unsigned at = 0;
    if (!address(d, d.words[1], at))
        return;
    // A label may name an address outside the image: RAM, a port.
    if (word != "label")
        info.addresses.push_back({d.at, at});
    if (word == "comment")
        info.notes.emplace_back(at, d.quoted);
    else if (word == "inline")
        take_inline(d, info, at);
    else if (word == "entry")
        info.entries.push_back(at);
    if ((word == "entry" && d.words.size() == 3) || word == "label" || word == "vector") {
        if (!name(d, d.words[2], limit))
            return;
        InfoName n{at, std::string(d.words[2]), d.quoted, d.at};
        (word == "vector" ? info.vectors : info.labels).push_back(std::move(n));
    }
}

std::string hex4(unsigned v)
{
    std::string s;
    put_hex(s, v, 4, true);
    return s;
}

}  // namespace

void read_info(std::string_view text, int file, std::size_t name_limit, Info& info, std::vector<InfoError>& errors)
{
    long number = 0;
    Directive d{{}, {}, false, {file, 0}, errors};  // one for all lines: its words keep their room
    for (std::string_view line; next_line(text, line);) {
        d.words.clear();
        d.quoted.clear();
        d.has_quoted = d.bad = false;
        d.at.line = ++number;
        if (!split(line, d) || d.words.empty())
            continue;
        take(d, info, name_limit);
    }
}

void check_info(const Info& info, const Image& image, const Device& device, std::vector<InfoError>& errors)
{
    for (const auto& [at, address] : info.addresses)
        if (!image.has(address))
            errors.push_back({at, hex4(address) + " is outside the image"});
    std::vector<const std::string*> name_of(0x10000, nullptr);
    std::unordered_map<std::string_view, unsigned> address_of;
    const auto claim = [&](const InfoName& n, unsigned address) {
        const std::string*& named = name_of[address & 0xFFFF];
        const auto [b, fresh_name] = address_of.emplace(n.name, address);
        if (named != nullptr && *named != n.name)
            errors.push_back({n.at, hex4(address) + " has the name '" + *named + "' already"});
        else if (!fresh_name && b->second != address)
            errors.push_back({n.at, "'" + n.name + "' names " + hex4(b->second) + " already"});
        else if (named == nullptr)
            named = &n.name;
    };
    for (const InfoName& n : info.labels)
        claim(n, n.address);
    for (const InfoName& v : info.vectors) {
        if (vector_name(device, v.address) == nullptr) {
            errors.push_back({v.at, hex4(v.address) + " is no vector of the " + part_name(device)});
            continue;
        }
        if (!image.has(v.address) || !image.has(v.address + 1))
            continue;  // reported above
        claim(v, static_cast<unsigned>(image.at(v.address) << 8 | image.at(v.address + 1)));
    }
}

// Laid from the last range back, each byte taken by the first range that
// reaches it: a later range wins, and every byte is visited once.
Layout lay_out(const Info& info)
{
    Layout layout;
    std::vector<std::uint32_t> next(0x10001);
    for (std::uint32_t a = 0; a <= 0x10000; ++a)
        next[a] = a;
    const auto find = [&](std::uint32_t a) {
        std::uint32_t root = a;
        while (next[root] != root)
            root = next[root];
        while (next[a] != root) {
            const std::uint32_t up = next[a];
            next[a] = root;
            a = up;
        }
        return root;
    };
    for (std::size_t i = info.ranges.size(); i-- > 0;) {
        const InfoRange& r = info.ranges[i];
        for (std::uint32_t a = find(r.low); a <= r.high; a = find(a)) {
            layout.region[a] = r.kind;
            layout.owner[a] = static_cast<std::uint32_t>(i + 1);
            next[a] = a + 1;
        }
    }
    return layout;
}
