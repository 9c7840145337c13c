// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/info_writer.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

std::string hex4(unsigned v)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", v & 0xFFFF);
    return text;
}

std::string range(const char* kind, unsigned low, unsigned high)
{
    return std::string(kind) + " " + hex4(low) + "-" + hex4(high) + "\n";
}

// The code ranges as the info files left them, each range's part and each
// run of the image apart:
// the flow, from the same entries, follows them in the same order.
void code_ranges(const Decisions& d, std::string& out)
{
    const Layout& layout = d.flow.layout;
    for (unsigned a = 0; a < 0x10000; ++a) {
        if (layout.region[a] != RG_CODE || !d.image.has(a))
            continue;
        unsigned last = a;
        while (last < 0xFFFF && layout.region[last + 1] == RG_CODE && layout.owner[last + 1] == layout.owner[a] &&
               d.image.has(last + 1))
            ++last;
        out += range("code", a, last);
        a = last;
    }
}

// Data the flow, the part's vectors or a code range decide alone needs no
// range.
bool decided_alone(const Decisions& d, const DataLine& l)
{
    const std::uint8_t region = d.flow.layout.region[l.address];
    return region == RG_CODE ||
           (region == RG_AUTO && (l.address >= d.device.vector_base || d.flow.use[l.address] == U_INLINE));
}

// Lines of data as ranges. A range of bytes or words holds the lines that
// the writer would break the same way in it: after a full one.
void data_ranges(const Decisions& d, std::string& out)
{
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const DataLine& l = d.lines[i];
        if (decided_alone(d, l))
            continue;
        const unsigned full = l.kind == 'b' ? 8 : l.kind == 'w' ? 16 : 0;
        const std::uint32_t owner = d.flow.layout.owner[l.address];
        unsigned high = l.address + l.length - 1;
        for (std::size_t j = i; j + 1 < d.lines.size() && d.lines[j].length == full; ++j) {
            const DataLine& next = d.lines[j + 1];
            if (next.kind != l.kind || next.address != high + 1 || decided_alone(d, next) ||
                (l.kind == 'w' && d.flow.layout.owner[next.address] != owner))
                break;
            high = next.address + next.length - 1;
            i = j + 1;
        }
        const char* kind = l.kind == 'b'                                   ? "bytes"
                           : l.kind == 't'                                 ? "text"
                           : d.flow.layout.region[l.address] == RG_VECTORS ? "vectors"
                                                                           : "words";
        out += range(kind, l.address, high);
    }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void names(const Decisions& d, std::string& out)
{
    std::set<unsigned> by_vector;
    for (const InfoName& v : d.info.vectors)
        by_vector.insert(static_cast<unsigned>(d.image.at(v.address) << 8 | d.image.at(v.address + 1)));
    std::map<unsigned, std::string> comments;
    for (const InfoName& n : d.info.labels)
        if (!n.comment.empty())
            comments[n.address] = n.comment;
    for (unsigned a = 0; a < 0x10000; ++a) {
        const std::string* name = d.names.primary(a);
        if (!d.names.given[a] || name == nullptr || by_vector.count(a) != 0)
            continue;
        out += "label " + hex4(a) + " " + *name;
        const auto c = comments.find(a);
        out += c == comments.end() ? "\n" : " " + quoted(c->second) + "\n";
    }
    for (const InfoName& v : d.info.vectors)
        out += "vector " + hex4(v.address) + " " + v.name + "\n";
}

}  // namespace

std::string info_text(const Decisions& d, const std::string& image_name)
{
    // A name with a line end in it would end the comment line early.
    std::string shown = image_name.substr(0, 200);
    for (char& c : shown)
        c = c >= 0x20 && c < 0x7F ? c : '?';
    std::string out = "# dis6801's info file for " + shown +
                      ": edit it and give it back with --info. Names beyond\n"
                      "# the first at an address come from --symbols only.\n";
    out += std::string("cpu ") + (d.device.cpu == engine::Cpu::hc11 ? "68hc11" : "hd6301") + "\n";
    if (d.device_named)
        out += std::string("device ") + d.device.name + "\n";
    std::vector<unsigned> entries = d.entries;
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    for (const unsigned e : entries)
        if (d.image.has(e))
            out += "entry " + hex4(e) + "\n";
    code_ranges(d, out);
    data_ranges(d, out);
    for (const auto& [address, count] : d.info.inlines)
        out += "inline " + hex4(address) + " " + (count < 0 ? std::string("zero") : std::to_string(count)) + "\n";
    names(d, out);
    for (const auto& [address, text] : d.info.notes)
        out += "comment " + hex4(address) + " " + quoted(text) + "\n";
    return out;
}
