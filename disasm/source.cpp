// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/source.h"

#include <string_view>

#include "disasm/insn_text.h"

namespace {

// The statements, planned first: a name is written as a name only where the
// budget of forward references allows, which needs the line that defines
// each name before any line is written.
enum Kind : std::uint8_t {
    K_COMMENT,    // header line `address` of the writer's own
    K_OPT_C,      // opt c
    K_EQU_VALUE,  // NAME equ $hhhh: a named address with no byte
    K_EQU_HERE,   // NAME equ *: another name of the next line's address
    K_EQU_BACK,   // NAME equ *-length: a name inside the line before
    K_ORG,
    K_INSN,
    K_FCB,
    K_FCC,
    K_FDB,
};

struct Line {
    Kind kind;
    std::uint8_t length;  // bytes of the statement, or k of equ *-k
    std::uint16_t address;
    const std::string* name;  // the label, or null
};

constexpr char lower_digits[] = "0123456789abcdef";

void pad(std::string& out, std::size_t line_start, std::size_t column)
{
    const std::size_t at = out.size() - line_start;
    if (at < column)
        out.append(column - at, ' ');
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

class Writer {
public:
    Writer(const Image& image, engine::Cpu chip, const Flow& flow, const Names& names, const SourceOptions& options)
        : image_(image), chip_(chip), flow_(flow), names_(names), options_(options)
    {
    }
    std::string run();

private:
    void header();
    void segment(unsigned first, unsigned last);
    unsigned data(unsigned address, unsigned last);
    void statement(Kind kind, unsigned address, unsigned length);
    void add(Kind kind, unsigned address, unsigned length, const std::string* name);
    bool named(unsigned address) const { return !names_.at[address].empty(); }

    void render(const Line& l);
    void put_operand(const Line& l);
    void put_ref(Ref ref, unsigned value);
    void put_comment(const Line& l);
    void put_text(const Line& l);

    const Image& image_;
    engine::Cpu chip_;
    const Flow& flow_;
    const Names& names_;
    const SourceOptions& options_;
    std::vector<std::string> comments_;
    std::vector<Line> lines_;
    // Per address, the line that defines its first name.
    std::vector<std::uint32_t> defined_ = std::vector<std::uint32_t>(0x10000, 0);
    // While writing: the line, the forward references so far, the names
    // written as numbers on this line, the text.
    std::size_t index_ = 0;
    int forward_ = 0;
    std::string fallbacks_;
    std::string out_;
};

void Writer::add(Kind kind, unsigned address, unsigned length, const std::string* name)
{
    lines_.push_back({kind, static_cast<std::uint8_t>(length), static_cast<std::uint16_t>(address), name});
    const std::string* first = names_.primary(address);
    if (name != nullptr && first != nullptr && *first == *name)
        defined_[address & 0xFFFF] = static_cast<std::uint32_t>(lines_.size() - 1);
}

void Writer::header()
{
    std::string title;
    for (const char c : options_.title.substr(0, 200))
        title += c >= 0x20 && c < 0x7F && c != '\\' ? c : '?';
    comments_.push_back("* " + title);
    if (image_.had_start)
        comments_.push_back("* The image's start address is not kept: the assemblers always end with S9030000FC.");
    for (std::size_t i = 0; i < comments_.size(); ++i)
        add(K_COMMENT, static_cast<unsigned>(i), 0, nullptr);
    if (options_.cycles)
        add(K_OPT_C, 0, 0, nullptr);
    for (unsigned a = 0; a < 0x10000; ++a)
        if (!image_.has(a))
            for (const std::string& n : names_.at[a])
                add(K_EQU_VALUE, a, 0, &n);
}

// The line's other names stand before it, as equ *; names inside it after
// it, as equ *-k.
void Writer::statement(Kind kind, unsigned address, unsigned length)
{
    const auto& here = names_.at[address];
    for (std::size_t i = 1; i < here.size(); ++i)
        add(K_EQU_HERE, address, 0, &here[i]);
    add(kind, address, length, here.empty() ? nullptr : &here.front());
    for (unsigned i = 1; i < length; ++i)
        for (const std::string& n : names_.at[address + i])
            add(K_EQU_BACK, address + i, length - i, &n);
}

// One line of data from address, ending before last + 1, an instruction, a
// name or a vector.
unsigned Writer::data(unsigned address, unsigned last)
{
    const unsigned vectors = vector_base(chip_);
    unsigned end = address + 1;
    while (end <= last && flow_.use[end] == U_DATA && !named(end) && !(end >= vectors && (end - vectors) % 2 == 0))
        ++end;
    // A ';' after a blank would read as the start of the comment to a
    // reader of the annotations (not to the assembler): it begins a line.
    unsigned run = 0;
    while (address + run < end && run < 32 && printable(image_.at(address + run)) &&
           !(run > 0 && image_.at(address + run) == ';' && image_.at(address + run - 1) == ' '))
        ++run;
    if (run >= 4) {
        statement(K_FCC, address, run);
        return address + run;
    }
    unsigned n = 0;
    while (address + n < end && n < 8) {
        // A text run of four begins a line of its own.
        unsigned ahead = 0;
        while (n > 0 && ahead < 4 && address + n + ahead < end && printable(image_.at(address + n + ahead)))
            ++ahead;
        if (ahead == 4)
            break;
        ++n;
    }
    statement(K_FCB, address, n);
    return address + n;
}

void Writer::segment(unsigned first, unsigned last)
{
    add(K_ORG, first, 0, nullptr);
    const unsigned vectors = vector_base(chip_);
    for (unsigned a = first; a <= last;) {
        if (flow_.use[a] == U_START) {
            statement(K_INSN, a, flow_.form[a]->length);
            a += flow_.form[a]->length;
        } else if (a >= vectors && (a - vectors) % 2 == 0 && a + 1 <= last) {
            statement(K_FDB, a, 2);
            a += 2;
        } else {
            a = data(a, last);
        }
    }
}

void Writer::put_ref(Ref ref, unsigned value)
{
    const bool wide = ref == R_TARGET || ref == R_EXTENDED;
    if (ref == R_EXTENDED && value < 0x100)
        out_ += '>';
    const std::string* name = names_.primary(value);
    if (name != nullptr) {
        const bool later = defined_[value] > index_;
        if (!later || forward_ < FORWARD_BUDGET) {
            forward_ += later;
            if (later && ref == R_DIRECT)
                out_ += '<';
            out_ += *name;
            return;
        }
        fallbacks_ += ' ';
        fallbacks_ += *name;
    }
    put_hex(out_, value, wide ? 4 : 2);
}

void Writer::put_operand(const Line& l)
{
    const unsigned address = l.address;
    if (l.kind == K_FDB) {
        put_ref(R_TARGET, static_cast<unsigned>(image_.at(address) << 8 | image_.at(address + 1)));
        return;
    }
    const Form& f = *flow_.form[address];
    std::uint8_t bytes[8] = {};
    for (unsigned i = 0; i < f.length; ++i)
        bytes[i] = image_.at(address + i);
    struct Refs final : RefWriter {
        Writer& w;
        explicit Refs(Writer& writer) : w(writer) {}
        void put(std::string&, Ref ref, unsigned value) override { w.put_ref(ref, value); }
    } refs(*this);
    ::put_operand(out_, f, address, bytes, refs);
}

// The bytes, the cycles with -c, the address, and the names written as
// numbers.
void Writer::put_comment(const Line& l)
{
    out_ += " ;";
    for (unsigned i = 0; i < l.length; ++i) {
        const unsigned b = image_.at(l.address + i);
        out_ += ' ';
        out_ += lower_digits[b >> 4];
        out_ += lower_digits[b & 0xF];
    }
    if (l.kind == K_INSN && options_.cycles) {
        out_ += " [";
        out_ += std::to_string(flow_.form[l.address]->cycles);
        out_ += ']';
    }
    out_ += ' ';
    put_hex(out_, l.address, 4, false);
    out_ += fallbacks_;
}

// The string between delimiters it does not hold.
void Writer::put_text(const Line& l)
{
    std::string s;
    for (unsigned i = 0; i < l.length; ++i)
        s += static_cast<char>(image_.at(l.address + i));
    const char d = delimiter_for(s);
    out_ += d;
    out_ += s;
    out_ += d;
}

void Writer::render(const Line& l)
{
    if (l.kind == K_COMMENT) {
        out_ += comments_[l.address];
        out_ += '\n';
        return;
    }
    const std::size_t start = out_.size();
    if (l.name != nullptr)
        out_ += *l.name;
    pad(out_, start, 16);
    // mnemonic, whether an operand follows
    static constexpr std::pair<const char*, bool> words[] = {
        {"", false},   {"opt", true}, {"equ", true}, {"equ", true}, {"equ", true},
        {"org", true}, {"", true},    {"fcb", true}, {"fcc", true}, {"fdb", true},
    };
    const char* mnemonic = l.kind == K_INSN ? flow_.form[l.address]->row->mnemonic : words[l.kind].first;
    out_ += mnemonic;
    const bool operand = l.kind != K_INSN ? words[l.kind].second : flow_.form[l.address]->mode != MD_INHERENT;
    if (operand)
        pad(out_, start, 24);
    fallbacks_.clear();
    switch (l.kind) {
    case K_OPT_C: out_ += 'c'; break;
    case K_EQU_VALUE: put_hex(out_, l.address, 4); break;
    case K_EQU_HERE: out_ += '*'; break;
    case K_EQU_BACK:
        out_ += "*-";
        out_ += std::to_string(l.length);
        break;
    case K_ORG: put_hex(out_, l.address, 4); break;
    case K_FCB:
        for (unsigned i = 0; i < l.length; ++i) {
            if (i > 0)
                out_ += ',';
            put_hex(out_, image_.at(l.address + i), 2);
        }
        break;
    case K_FCC: put_text(l); break;
    default: put_operand(l); break;
    }
    if (l.kind >= K_INSN) {
        pad(out_, start, 47);
        put_comment(l);
    }
    out_ += '\n';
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
    out_.reserve(lines_.size() * 64);
    for (index_ = 0; index_ < lines_.size(); ++index_)
        render(lines_[index_]);
    return std::move(out_);
}

}  // namespace

std::string write_source(const Image& image, engine::Cpu chip, const Flow& flow, const Names& names,
                         const SourceOptions& options)
{
    return Writer(image, chip, flow, names, options).run();
}
