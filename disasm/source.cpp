// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/source.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// How an operand term that may be a name is written.
enum Ref : std::uint8_t {
    R_TEXT,      // fixed text
    R_DIRECT,    // direct address: '<' before a name defined further down
    R_EXTENDED,  // extended address: '>' before a value below $100
    R_ABSOLUTE,  // extended address of an always-extended instruction
    R_TARGET,    // branch target or word
    R_BYTE,      // the byte address of a bit or mask instruction
};

struct Piece {
    Ref ref = R_TEXT;
    std::string text;
    unsigned value = 0;
};

struct Line {
    std::string label;
    std::string mnemonic;
    std::vector<Piece> operand;
    std::string comment;  // without "; "
};

constexpr char upper_digits[] = "0123456789ABCDEF";
constexpr char lower_digits[] = "0123456789abcdef";

// $ and two or four upper-case hex digits.
std::string hex(unsigned value, int digits)
{
    std::string text(static_cast<std::size_t>(digits) + 1, '$');
    for (int i = digits; i > 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = upper_digits[value & 0xF];
    return text;
}

Piece text(std::string t) { return {R_TEXT, std::move(t), 0}; }

class Writer {
public:
    Writer(const Image& image, Chip chip, const Flow& flow, const Names& names, const SourceOptions& options)
        : image_(image), chip_(chip), flow_(flow), names_(names), options_(options) {}
    std::string run();

private:
    void header();
    void segment(unsigned first, unsigned last);
    unsigned instruction(unsigned address);
    unsigned vector_word(unsigned address);
    unsigned data(unsigned address, unsigned last);
    void statement(unsigned address, Line line, unsigned length);
    std::vector<Piece> operand_of(unsigned address, const Form& f) const;
    std::string comment(unsigned address, unsigned length, int cycles) const;
    bool named(unsigned address) const { return !names_.at[address].empty(); }
    std::string render(std::size_t index, int& forward);
    std::string render_piece(const Piece& p, std::size_t index, int& forward, std::string& fallbacks) const;

    const Image& image_;
    Chip chip_;
    const Flow& flow_;
    const Names& names_;
    const SourceOptions& options_;
    std::vector<Line> lines_;
    // Per address, the line that defines its first name.
    std::vector<std::uint32_t> defined_ = std::vector<std::uint32_t>(0x10000, 0);
    void define(unsigned address, const std::string& name)
    {
        if (names_.primary(address) != nullptr && *names_.primary(address) == name)
            defined_[address & 0xFFFF] = static_cast<std::uint32_t>(lines_.size() - 1);
    }
};

void Writer::header()
{
    std::string title;
    for (const char c : options_.title.substr(0, 200))
        title += c >= 0x20 && c < 0x7F && c != '\\' ? c : '?';
    lines_.push_back({"* " + title, "", {}, ""});
    if (image_.had_start)
        lines_.push_back({"* The image's start address is not kept: the assemblers always end with S9030000FC.",
                          "", {}, ""});
    if (options_.cycles)
        lines_.push_back({"", "opt", {text("c")}, ""});
    // Named addresses that hold no byte of the image.
    for (unsigned a = 0; a < 0x10000; ++a)
        if (!image_.has(a))
            for (const std::string& n : names_.at[a]) {
                lines_.push_back({n, "equ", {text(hex(a, 4))}, ""});
                define(a, n);
            }
}

std::string Writer::comment(unsigned address, unsigned length, int cycles) const
{
    std::string c;
    c.reserve(3 * length + 12);
    for (unsigned i = 0; i < length; ++i) {
        const unsigned b = image_.at(address + i);
        if (i > 0)
            c += ' ';
        c += lower_digits[b >> 4];
        c += lower_digits[b & 0xF];
    }
    if (cycles >= 0 && options_.cycles)
        c += " [" + std::to_string(cycles) + "]";
    return c + " " + hex(address, 4).substr(1);
}

// The line's other names stand before it, as equ *; names inside it after
// it, as equ *-k.
void Writer::statement(unsigned address, Line line, unsigned length)
{
    const auto& here = names_.at[address];
    for (std::size_t i = 1; i < here.size(); ++i)
        lines_.push_back({here[i], "equ", {text("*")}, ""});
    if (!here.empty())
        line.label = here.front();
    lines_.push_back(std::move(line));
    if (!here.empty())
        define(address, here.front());
    for (unsigned i = 1; i < length; ++i)
        for (const std::string& n : names_.at[address + i]) {
            lines_.push_back({n, "equ", {text("*-" + std::to_string(length - i))}, ""});
            define(address + i, n);
        }
}

std::vector<Piece> Writer::operand_of(unsigned address, const Form& f) const
{
    const unsigned at = address + (f.prebyte != 0) + 1;
    const unsigned b1 = image_.at(at);
    const unsigned b2 = image_.at(at + 1);
    const unsigned word = b1 << 8 | b2;
    const unsigned target = branch_target(image_, address, f);
    switch (f.mode) {
    case MD_IMM8: return {text("#" + hex(b1, 2))};
    case MD_IMM16: return {text("#" + hex(word, 4))};
    case MD_DIRECT: return {{R_DIRECT, "", b1}};
    case MD_EXTENDED: return {{f.row->op_class == CL_MEMORY_ONLY ? R_ABSOLUTE : R_EXTENDED, "", word}};
    case MD_INDEXED_X: return {text(hex(b1, 2) + ",x")};
    case MD_INDEXED_Y: return {text(hex(b1, 2) + ",y")};
    case MD_RELATIVE: return {{R_TARGET, "", target}};
    // The 68HC11 bit instructions take a blank before the mask: a comma
    // would be read as an index.
    case MD_BIT_DIRECT: return {{R_BYTE, "", b1}, text(" " + hex(b2, 2))};
    case MD_BIT_X: return {text(hex(b1, 2) + ",x " + hex(b2, 2))};
    case MD_BIT_Y: return {text(hex(b1, 2) + ",y " + hex(b2, 2))};
    case MD_BRANCH_DIRECT: return {{R_BYTE, "", b1}, text(" " + hex(b2, 2) + " "), {R_TARGET, "", target}};
    case MD_BRANCH_X: return {text(hex(b1, 2) + ",x " + hex(b2, 2) + " "), {R_TARGET, "", target}};
    case MD_BRANCH_Y: return {text(hex(b1, 2) + ",y " + hex(b2, 2) + " "), {R_TARGET, "", target}};
    case MD_MASK_DIRECT: return {text("#" + hex(b1, 2) + ","), {R_BYTE, "", b2}};
    case MD_MASK_X: return {text("#" + hex(b1, 2) + "," + hex(b2, 2) + ",x")};
    default: return {};
    }
}

unsigned Writer::instruction(unsigned address)
{
    const Form& f = *flow_.form[address];
    statement(address, {"", f.row->mnemonic, operand_of(address, f), comment(address, f.length, f.cycles)}, f.length);
    return address + f.length;
}

unsigned Writer::vector_word(unsigned address)
{
    const unsigned word = static_cast<unsigned>(image_.at(address) << 8 | image_.at(address + 1));
    statement(address, {"", "fdb", {{R_TARGET, "", word}}, comment(address, 2, -1)}, 2);
    return address + 2;
}

bool printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// A delimiter that is not in the string: the string cannot hold it.
char delimiter_for(std::string_view s)
{
    constexpr std::string_view preferred = "/\"'|!#%&:=@^~+-.,?_`$*()<>[]{}";
    for (const char c : preferred)
        if (s.find(c) == std::string_view::npos)
            return c;
    for (char c = 'A'; c <= 'z'; ++c)
        if (s.find(c) == std::string_view::npos)
            return c;
    return '0';
}

// One line of data from address, ending before last + 1, a line's fill, an
// instruction or a name.
unsigned Writer::data(unsigned address, unsigned last)
{
    unsigned end = address + 1;
    while (end <= last && flow_.use[end] == U_DATA && !named(end) && end != vector_base(chip_))
        ++end;
    unsigned run = 0;
    while (address + run < end && printable(image_.at(address + run)))
        ++run;
    if (run >= 4) {
        const unsigned n = run < 32 ? run : 32;
        std::string s;
        for (unsigned i = 0; i < n; ++i)
            s += static_cast<char>(image_.at(address + i));
        const char d = delimiter_for(s);
        statement(address, {"", "fcc", {text(d + s + d)}, comment(address, n, -1)}, n);
        return address + n;
    }
    unsigned n = 0;
    std::string list;
    while (address + n < end && n < 8) {
        // A text run of four begins a line of its own.
        unsigned ahead = 0;
        while (n > 0 && ahead < 4 && address + n + ahead < end && printable(image_.at(address + n + ahead)))
            ++ahead;
        if (ahead == 4)
            break;
        list += (n > 0 ? "," : "") + hex(image_.at(address + n), 2);
        ++n;
    }
    statement(address, {"", "fcb", {text(list)}, comment(address, n, -1)}, n);
    return address + n;
}

void Writer::segment(unsigned first, unsigned last)
{
    lines_.push_back({"", "org", {text(hex(first, 4))}, ""});
    const unsigned vectors = vector_base(chip_);
    for (unsigned a = first; a <= last;) {
        if (flow_.use[a] == U_START)
            a = instruction(a);
        else if (a >= vectors && (a - vectors) % 2 == 0 && a + 1 <= last)
            a = vector_word(a);
        else
            a = data(a, last);
    }
}

std::string Writer::render_piece(const Piece& p, std::size_t index, int& forward, std::string& fallbacks) const
{
    if (p.ref == R_TEXT)
        return p.text;
    const bool wide = p.ref == R_TARGET || p.ref == R_EXTENDED || p.ref == R_ABSOLUTE;
    const std::string prefix = p.ref == R_EXTENDED && p.value < 0x100 ? ">" : "";
    const std::string* name = names_.primary(p.value);
    if (name != nullptr) {
        const bool later = defined_[p.value & 0xFFFF] > index;
        if (!later || forward < FORWARD_BUDGET) {
            forward += later;
            return prefix + (later && p.ref == R_DIRECT ? "<" : "") + *name;
        }
        fallbacks += " " + *name;
    }
    return prefix + hex(p.value, wide ? 4 : 2);
}

std::string Writer::render(std::size_t index, int& forward)
{
    const Line& l = lines_[index];
    if (l.mnemonic.empty())
        return l.label + "\n";
    std::string s;
    s.reserve(160);
    s = l.label;
    s.resize(16, ' ');
    s += l.mnemonic;
    std::string fallbacks;
    std::string operand;
    for (const Piece& p : l.operand)
        operand += render_piece(p, index, forward, fallbacks);
    if (!operand.empty()) {
        s.resize(24, ' ');
        s += operand;
    }
    if (!l.comment.empty()) {
        s.resize(s.size() < 47 ? 47 : s.size(), ' ');
        s += " ; " + l.comment + fallbacks;
    }
    return s + "\n";
}

std::string Writer::run()
{
    lines_.reserve(0x8000);
    header();
    for (unsigned a = 0; a < 0x10000;) {
        if (!image_.has(a)) {
            ++a;
            continue;
        }
        unsigned last = a;
        while (last < 0xFFFF && image_.has(last + 1))
            ++last;
        segment(a, last);
        a = last + 1;
    }
    std::string out;
    out.reserve(lines_.size() * 64);
    int forward = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        out += render(i, forward);
    return out;
}

}  // namespace

std::string write_source(const Image& image, Chip chip, const Flow& flow, const Names& names,
                         const SourceOptions& options)
{
    return Writer(image, chip, flow, names, options).run();
}
