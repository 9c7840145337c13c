// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/source.h"

#include <map>
#include <string_view>

#include "core/spellings.h"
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
    std::uint32_t text;       // K_COMMENT: its text in comments_
    const std::string* name;  // the label, or null
};

void pad(std::string& out, std::size_t line_start, std::size_t column)
{
    const std::size_t at = out.size() - line_start;
    if (at < column)
        out.append(column - at, ' ');
}

// To the column, and a blank at least: a name of 16 characters or more
// would run into its mnemonic.
void part(std::string& out, std::size_t line_start, std::size_t column)
{
    if (out.size() - line_start >= column)
        out += ' ';
    pad(out, line_start, column);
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
    Writer(const Image& image, const Device& device, const Flow& flow, const Names& names, const SourceOptions& options)
        : image_(image), device_(device), flow_(flow), names_(names), options_(options)
    {
        if (options.notes != nullptr)
            for (const auto& [address, text] : *options.notes)
                notes_[address].push_back(&text), noted_[address & 0xFFFF] = true;
    }
    std::string run(std::vector<DataLine>* decided);

private:
    void header();
    void segment(unsigned first, unsigned last);
    unsigned data(unsigned address, unsigned last);
    unsigned words(unsigned address, unsigned last);
    unsigned text(unsigned address, unsigned last);
    unsigned bytes(unsigned address, unsigned last);
    unsigned data_end(unsigned address, unsigned last) const;
    bool joins(unsigned address, unsigned next) const;
    bool breaks(unsigned address) const;
    bool vector_at(unsigned address) const
    {
        return address >= device_.vector_base && (address - device_.vector_base) % 2 == 0;
    }
    unsigned text_run(unsigned address, unsigned end) const;
    void statement(Kind kind, unsigned address, unsigned length);
    void add(Kind kind, unsigned address, unsigned length, const std::string* name);
    void note(std::string text);
    bool named(unsigned address) const { return !names_.at[address].empty(); }
    bool data_byte(unsigned address) const { return flow_.use[address] == U_DATA || flow_.use[address] == U_INLINE; }

    void render(const Line& l);
    void put_operand(const Line& l);
    void put_ref(Ref ref, unsigned value);
    void put_comment(const Line& l);
    void put_text(const Line& l);
    void put_immediate(unsigned value);
    void name_indexed(unsigned offset, char reg);
    void track_index(const Line& l);
    void put_own_comment(const Line& l);
    const std::string_view* own_comment(const Line& l) const;

    const Image& image_;
    const Device& device_;
    const Flow& flow_;
    const Names& names_;
    const SourceOptions& options_;
    std::vector<std::string> comments_;
    std::map<unsigned, std::vector<const std::string*>> notes_;
    std::vector<bool> noted_ = std::vector<bool>(0x10000, false);  // a key of notes_
    std::vector<Line> lines_;
    // Per address, the line that defines its first name.
    std::vector<std::uint32_t> defined_ = std::vector<std::uint32_t>(0x10000, 0);
    // While writing: the line, the forward references so far, the names
    // written as numbers on this line, the text.
    std::size_t index_ = 0;
    int forward_ = 0;
    std::string fallbacks_;
    std::string out_;
    // What X and Y hold, as far as a straight run of code shows: an indexed
    // operand off the register block names its register in the comment.
    long x_ = -1;
    long y_ = -1;
};

// A comment line's text: printable, and no backslash, which some
// assemblers of these chips read as an escape.
std::string comment_text(std::string_view text)
{
    std::string s(text.substr(0, 200));
    for (char& c : s)
        c = c >= 0x20 && c < 0x7F && c != '\\' ? c : '?';
    return s;
}

void Writer::add(Kind kind, unsigned address, unsigned length, const std::string* name)
{
    lines_.push_back({kind, static_cast<std::uint8_t>(length), static_cast<std::uint16_t>(address), 0, name});
    const std::string* first = names_.primary(address);
    if (name != nullptr && first != nullptr && *first == *name)
        defined_[address & 0xFFFF] = static_cast<std::uint32_t>(lines_.size() - 1);
}

void Writer::note(std::string text)
{
    lines_.push_back({K_COMMENT, 0, 0, static_cast<std::uint32_t>(comments_.size()), nullptr});
    comments_.push_back(std::move(text));
}

void Writer::header()
{
    note("* " + comment_text(options_.title));
    if (image_.had_start)
        note("* The image's start address is not kept: the assemblers always end with S9030000FC.");
    if (options_.no_entry)
        note("* No entry point found: all is data. -e or an info file's entry gives one.");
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
    for (unsigned i = 0; i < length; ++i)
        if (noted_[(address + i) & 0xFFFF])
            for (const std::string* text : notes_[address + i])
                note("* " + comment_text(*text));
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
// Whether next, data, goes on the line of data begun at address: a name,
// a comment line, a vector or another range of the info file begins a line.
bool Writer::joins(unsigned address, unsigned next) const
{
    return data_byte(next) && flow_.layout.owner[next] == flow_.layout.owner[address] &&
           flow_.layout.region[next] == flow_.layout.region[address];
}

bool Writer::breaks(unsigned address) const { return named(address) || noted_[address] || vector_at(address); }

unsigned Writer::data_end(unsigned address, unsigned last) const
{
    unsigned end = address + 1;
    while (end <= last && joins(address, end) && !breaks(end))
        ++end;
    return end;
}

// The printable bytes from address, at most 32. A ';' after a blank would
// read as the start of the comment to a reader of the annotations (not to
// the assembler): it begins a line.
unsigned Writer::text_run(unsigned address, unsigned end) const
{
    unsigned run = 0;
    while (address + run < end && run < 32 && printable(image_.at(address + run)) &&
           !(run > 0 && image_.at(address + run) == ';' && image_.at(address + run - 1) == ' '))
        ++run;
    return run;
}

unsigned Writer::words(unsigned address, unsigned last)
{
    unsigned end = address;
    // Words go on from the range's start, over the vectors' places too.
    const auto goes_on = [&](unsigned a) { return joins(address, a) && !named(a) && !noted_[a]; };
    while (end + 1 <= last && end - address < 16 && (end == address || goes_on(end)) && joins(address, end + 1))
        end += 2;
    if (end == address)
        return bytes(address, last);
    statement(K_FDB, address, end - address);
    return end;
}

unsigned Writer::bytes(unsigned address, unsigned last)
{
    const unsigned end = std::min(data_end(address, last), address + 8);
    statement(K_FCB, address, end - address);
    return end;
}

// fcc where printable, fcb for the rest.
unsigned Writer::text(unsigned address, unsigned last)
{
    const unsigned end = data_end(address, last);
    const unsigned run = text_run(address, end);
    if (run > 0) {
        statement(K_FCC, address, run);
        return address + run;
    }
    unsigned n = 1;
    while (address + n < end && n < 8 && !printable(image_.at(address + n)))
        ++n;
    statement(K_FCB, address, n);
    return address + n;
}

unsigned Writer::data(unsigned address, unsigned last)
{
    const unsigned end = data_end(address, last);
    const unsigned run = options_.strings ? text_run(address, end) : 0;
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
        if (ahead == 4 && options_.strings)
            break;
        ++n;
    }
    statement(K_FCB, address, n);
    return address + n;
}

void Writer::segment(unsigned first, unsigned last)
{
    add(K_ORG, first, 0, nullptr);
    for (unsigned a = first; a <= last;) {
        const std::uint8_t region = flow_.layout.region[a];
        if (flow_.use[a] == U_START) {
            statement(K_INSN, a, flow_.form[a]->length);
            a += flow_.form[a]->length;
        } else if (region == RG_WORDS || region == RG_VECTORS) {
            a = words(a, last);
        } else if (region == RG_TEXT) {
            a = text(a, last);
        } else if (region == RG_BYTES) {
            a = bytes(a, last);
        } else if (vector_at(a) && a + 1 <= last && joins(a, a + 1)) {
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
        if (!later || forward_ < options_.forward_budget) {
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
        for (unsigned i = 0; i < l.length; i += 2) {
            if (i > 0)
                out_ += ',';
            put_ref(R_TARGET, static_cast<unsigned>(image_.at(address + i) << 8 | image_.at(address + i + 1)));
        }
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
        void immediate(std::string&, unsigned value) override { w.put_immediate(value); }
        void indexed(std::string& out, unsigned offset, char reg) override
        {
            RefWriter::indexed(out, offset, reg);
            w.name_indexed(offset, reg);
        }
    } refs(*this);
    ::put_operand(out_, f, address, bytes, refs);
}

// An address of the image that is code or a given name is written by
// name ("ldx #table"); any other word is a number.
void Writer::put_immediate(unsigned value)
{
    if (image_.has(value) && named(value) && (flow_.use[value] == U_START || names_.given[value]))
        put_ref(R_TARGET, value);
    else
        put_hex(out_, value, 4);
}

// Off the register block, the register's name goes into the comment.
void Writer::name_indexed(unsigned offset, char reg)
{
    const long base = reg == 'x' ? x_ : y_;
    const Register* r = base < 0 ? nullptr : register_at(device_, static_cast<unsigned>(base) + offset);
    if (r != nullptr) {
        fallbacks_ += ' ';
        fallbacks_ += r->name;
    }
}

// After ldx # or ldy #, what the register holds, until a line that others
// may jump to, a call, or an instruction that changes it.
void Writer::track_index(const Line& l)
{
    if (device_.registers.empty())
        return;
    const Form& f = *flow_.form[l.address];
    const std::string_view m = f.row->mnemonic;
    const unsigned at = l.address + (f.prebyte != 0) + 1;
    const long loaded = f.mode == MD_IMM16 ? (image_.at(at) << 8 | image_.at(at + 1)) : -1;
    if (f.flow == FK_CALL)
        x_ = y_ = -1;
    else if (m == "ldx" || m == "ldy")
        (m == "ldx" ? x_ : y_) = loaded;
    else if ((m.back() == 'x' || m.back() == 'y') && m != "stx" && m != "cpx" && m != "sty" && m != "cpy")
        (m.back() == 'x' ? x_ : y_) = -1;
}

// The comment the info file gives the line's name, or the register's full
// name.
const std::string_view* Writer::own_comment(const Line& l) const
{
    const std::string_view& comment = names_.comment[l.address];
    return comment.empty() || l.name == nullptr || l.name != names_.primary(l.address) ? nullptr : &comment;
}

void Writer::put_own_comment(const Line& l)
{
    if (const std::string_view* comment = own_comment(l)) {
        out_ += ' ';
        out_ += comment_text(*comment);
    }
}

// The bytes, the cycles with -c, the address, the names written as
// numbers and the line's own comment.
void Writer::put_comment(const Line& l)
{
    out_ += " ;";
    for (unsigned i = 0; i < l.length; ++i) {
        const unsigned b = image_.at(l.address + i);
        out_ += ' ';
        out_ += HEX_LOWER[b >> 4];
        out_ += HEX_LOWER[b & 0xF];
    }
    if (l.kind == K_INSN && options_.cycles) {
        out_ += " [";
        out_ += std::to_string(flow_.form[l.address]->cycles);
        out_ += ']';
    }
    out_ += ' ';
    put_hex(out_, l.address, 4, false);
    out_ += fallbacks_;
    put_own_comment(l);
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
        out_ += comments_[l.text];
        out_ += '\n';
        return;
    }
    if (l.kind != K_INSN || l.name != nullptr)
        x_ = y_ = -1;
    const std::size_t start = out_.size();
    if (l.name != nullptr)
        out_ += *l.name;
    part(out_, start, 16);
    // mnemonic, whether an operand follows
    static constexpr std::pair<const char*, bool> words[] = {
        {"", false},   {"opt", true}, {"equ", true}, {"equ", true}, {"equ", true},
        {"org", true}, {"", true},    {"fcb", true}, {"fcc", true}, {"fdb", true},
    };
    const char* mnemonic = l.kind == K_INSN ? flow_.form[l.address]->row->mnemonic : words[l.kind].first;
    out_ += mnemonic;
    const bool operand = l.kind != K_INSN ? words[l.kind].second : flow_.form[l.address]->mode != MD_INHERENT;
    if (operand)
        part(out_, start, 24);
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
        if (l.kind == K_INSN)
            track_index(l);
    } else if (l.kind == K_EQU_VALUE && own_comment(l) != nullptr) {
        pad(out_, start, 47);
        out_ += " ;";
        put_own_comment(l);
    }
    out_ += '\n';
}

std::string Writer::run(std::vector<DataLine>* decided)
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
    if (decided != nullptr)
        for (const Line& l : lines_)
            if (l.kind == K_FCB || l.kind == K_FCC || l.kind == K_FDB)
                decided->push_back({l.address, l.length, l.kind == K_FCB ? 'b' : l.kind == K_FCC ? 't' : 'w'});
    out_.reserve(lines_.size() * 64);
    for (index_ = 0; index_ < lines_.size(); ++index_)
        render(lines_[index_]);
    return std::move(out_);
}

}  // namespace

std::string write_source(const Image& image, const Device& device, const Flow& flow, const Names& names,
                         const SourceOptions& options, std::vector<DataLine>* decided)
{
    return Writer(image, device, flow, names, options).run(decided);
}
