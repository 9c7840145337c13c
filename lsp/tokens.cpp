// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/tokens.h"

#include <algorithm>
#include <cstring>

#include "core/optable.h"
#include "core/scan.h"
#include "core/split.h"
#include "core/words.h"
#include "lsp/mnemonics.h"
#include "lsp/source_map.h"
#include "lsp/utf8.h"

namespace {

constexpr const char* type_names[] = {"keyword", "macro",  "function", "variable",
                                      "number",  "string", "comment",  "operator"};

// Where each byte of a logical line's text lies in the document. Most
// lines are cut as their bytes stand and need no table.
struct LineMap {
    const char* text;
    std::size_t start;            // with same: text[i] lies at start + i
    std::vector<std::size_t> at;  // otherwise, byte by byte
    bool same;
};

void map_line(LineMap& map, std::string_view source, const SourceLine& line, const char* text)
{
    const std::size_t n = std::strlen(text);
    map.text = text;
    map.start = line.start;
    map.same = n <= line.end - line.start && std::memcmp(source.data() + line.start, text, n) == 0;
    if (map.same)
        map.at.clear();
    else
        map.at = map_text(source, line, text);
}

// The symbol tokens of a whole source whose kind waits for the source's
// own code labels, found on the way: a name may be used before its line.
struct Deferred {
    std::unordered_set<std::string> labels;
    struct Use {
        std::size_t first;  // the symbol's tokens in the output
        std::size_t last;
        std::string name;
    };
    std::vector<Use> uses;
};

class Tokenizer {
public:
    Tokenizer(const LineMap& map, engine::Cpu cpu, const Names& labels, std::vector<Token>& out,
              const Language* language = nullptr, Deferred* deferred = nullptr)
        : map_(map), cpu_(cpu), labels_(labels), out_(out), language_(language), deferred_(deferred)
    {
    }
    void line();

private:
    bool language_word(const Fields& f);
    void add(const char* from, const char* to, TokenType type);
    const char* expression(const char* p);
    const char* field(const char* p, bool blanks_after_comma);
    void operand(const Fields& f, const OpEntry* row);
    const LineMap& map_;
    engine::Cpu cpu_;
    const Names& labels_;
    std::vector<Token>& out_;
    const Language* language_;
    Deferred* deferred_;
    // The assembler reads the operand field alone, so the line end after
    // it is no character of a constant.
    const char* operand_end_ = nullptr;
};

// A token in runs of bytes that lie side by side in the document, so that
// the part of it on each physical line of a continued line is its own.
void Tokenizer::add(const char* from, const char* to, TokenType type)
{
    std::size_t a = static_cast<std::size_t>(from - map_.text);
    const std::size_t b = static_cast<std::size_t>(to - map_.text);
    if (map_.same && a < b)
        return out_.push_back({map_.start + a, b - a, type});
    while (a < b) {
        std::size_t c = a + 1;
        while (c < b && map_.at[c] == map_.at[c - 1] + 1)
            ++c;
        out_.push_back({map_.at[a], map_.at[c - 1] + 1 - map_.at[a], type});
        a = c;
    }
}

bool stops(int c) { return c == '\0' || c == ' ' || c == '\t' || c == '\n'; }

const char* Tokenizer::expression(const char* p)
{
    if (size_prefix(p) != 0)
        add(p, p + 1, T_OPERATOR);
    return scan_expression(p, [&](int op, const Term& t) {
        if (op != 0)
            add(t.start - 1, t.start, T_OPERATOR);
        if (t.primary > t.start)
            add(t.start, t.primary, T_OPERATOR);
        if (t.kind == TermKind::NUMBER)
            add(t.primary, t.end, T_NUMBER);
        else if (t.kind == TermKind::CHARACTER)
            add(t.primary, operand_end_ != nullptr && t.end > operand_end_ ? operand_end_ : t.end, T_STRING);
        else if (t.kind == TermKind::SYMBOL) {
            const std::string_view name(t.primary, static_cast<std::size_t>(t.end - t.primary));
            const std::size_t first = out_.size();
            add(t.primary, t.end, labels_.count(name) ? T_FUNCTION : T_VARIABLE);
            if (deferred_ != nullptr && out_.size() > first && out_[first].type == T_VARIABLE)
                deferred_->uses.push_back({first, out_.size(), std::string(name)});
        }
    });
}

// A comma-separated field up to the blank that ends it; an index register
// after a comma is no symbol.
const char* Tokenizer::field(const char* p, bool blanks_after_comma)
{
    while (!stops(static_cast<unsigned char>(*p))) {
        const char* q = expression(p);
        while (!stops(static_cast<unsigned char>(*q)) && *q != ',')
            ++q;
        if (*q != ',')
            return q;
        p = q + 1;
        if (blanks_after_comma)
            p = skip_white(p);
        const int r = mapdn(static_cast<unsigned char>(*p));
        if ((r == 'x' || r == 'y') && (stops(static_cast<unsigned char>(p[1])) || p[1] == ','))
            ++p;
    }
    return p;
}

void Tokenizer::operand(const Fields& f, const OpEntry* row)
{
    const char* p = f.operand.data();
    const char* end = p + f.operand.size();
    operand_end_ = end;
    int fields = 1;
    bool lists = false;
    if (row == nullptr || row->op_class == CL_INHERENT || row->op_class == CL_PAGE2_INHERENT ||
        (row->op_class == CL_PSEUDO && row->opcode == PS_NONE)) {
        fields = 0;
    } else if (row->op_class == CL_PSEUDO && row->opcode == PS_FCC) {
        fields = 0;
        if (p < end) {
            const char* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<std::size_t>(end - p - 1)));
            const char* stop = close != nullptr ? close + 1 : end;
            add(p, stop, T_STRING);
            p = stop;
        }
    } else if (row->op_class == CL_PSEUDO && row->opcode == PS_OPT) {
        fields = 0;
        while (p < end && !stops(static_cast<unsigned char>(*p)))
            ++p;
    } else if (cpu_ == engine::Cpu::hc11 && row->op_class == CL_BIT_SET_CLEAR) {
        fields = 2;
    } else if (cpu_ == engine::Cpu::hc11 && row->op_class == CL_BIT_BRANCH) {
        fields = 3;
    } else if (row->op_class == CL_PSEUDO && (row->opcode == PS_FCB || row->opcode == PS_FDB)) {
        lists = true;
    }
    for (int i = 0; i < fields && p < end; ++i)
        p = field(i == 0 ? p : skip_white(p), lists);
    p = skip_white(p);
    if (p < end)
        add(p, end, T_COMMENT);
}

void Tokenizer::line()
{
    const char* text = map_.text;
    const std::size_t n = text_length(text);
    if (text[0] == '*') {
        add(text, text + n, T_COMMENT);
        return;
    }
    Fields f;
    if (!split_line(text, f))
        return;
    const OpEntry* row = find_mnemonic(cpu_, f.op);
    const bool code = f.op.empty() || (row != nullptr && row->op_class != CL_PSEUDO);
    if (deferred_ != nullptr && code && !f.label.empty())
        deferred_->labels.emplace(f.label);
    if (row == nullptr && language_word(f))
        return;
    if (!f.label.empty())
        add(f.label.data(), f.label.data() + f.label.size(), code ? T_FUNCTION : T_VARIABLE);
    if (row != nullptr)
        add(f.op.data(), f.op.data() + f.op.size(), row->op_class == CL_PSEUDO ? T_MACRO : T_KEYWORD);
    if (row != nullptr || f.op.empty())
        operand(f, row);
}

const WordRow* word_named(std::string_view op)
{
    for (const WordRow& w : words) {
        const std::string_view name(w.name);
        if (name.size() == op.size() && std::equal(name.begin(), name.end(), op.begin(), [](char a, char b) {
                return a == mapdn(static_cast<unsigned char>(b));
            }))
            return &w;
    }
    return nullptr;
}

// asm6801's words and the program's macro calls, which the bare language
// would call unknown mnemonics: the word, then what its operand holds.
bool Tokenizer::language_word(const Fields& f)
{
    if (language_ == nullptr || f.op.empty())
        return false;
    const WordRow* word = language_->words ? word_named(f.op) : nullptr;
    const bool call = word == nullptr && language_->macros.count(f.op) != 0;
    if (word == nullptr && !call)
        return false;
    const char* p = f.operand.data();
    const char* end = p + f.operand.size();
    operand_end_ = end;
    if (!f.label.empty())
        add(f.label.data(), f.label.data() + f.label.size(),
            word != nullptr && word->word == W_MACRO ? T_MACRO : T_FUNCTION);
    add(f.op.data(), f.op.data() + f.op.size(), call ? T_MACRO : T_KEYWORD);
    if (p == end)
        return true;
    if (call) {
        p = field(p, true);
    } else if (word->word == W_INCLUDE && *p == '"') {
        const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
        const char* stop = close != nullptr ? close + 1 : end;
        add(p, stop, T_STRING);
        p = stop;
    } else if (word->word == W_IF || word->word == W_ELSEIF || word->word == W_REPT || word->word == W_IFDEF ||
               word->word == W_IFNDEF) {
        p = field(p, false);
    } else if (word->word == W_MACRO) {
        while (p < end && !stops(static_cast<unsigned char>(*p)))
            ++p;
    }
    p = skip_white(p);
    if (p < end)
        add(p, end, T_COMMENT);
    return true;
}

}  // namespace

const std::span<const char* const> token_types{type_names};

void line_tokens(const Document& doc, const SourceLine& line, engine::Cpu cpu, const Names& code_labels,
                 std::vector<Token>& out, const Language* language)
{
    char text[LINE_SIZE];
    cut_at(doc.text(), line, text);
    LineMap map;
    map_line(map, doc.text(), line, text);
    Tokenizer(map, cpu, code_labels, out, language).line();
}

std::vector<Token> source_tokens(const Document& doc, engine::Cpu cpu, const Names& code_labels,
                                 const Language* language)
{
    std::vector<Token> out;
    // Some token every 8 bytes of a program: fewer copies as it grows.
    out.reserve(doc.text().size() / 8);
    LineMap map;
    Deferred deferred;
    each_logical_line(doc.text(), [&](const char* text, const SourceLine& line) {
        map_line(map, doc.text(), line, text);
        Tokenizer(map, cpu, code_labels, out, language, &deferred).line();
    });
    for (const Deferred::Use& use : deferred.uses)
        if (deferred.labels.count(use.name) != 0)
            for (std::size_t i = use.first; i < use.last; ++i)
                out[i].type = T_FUNCTION;
    return out;
}

namespace {

// The positions of offsets that mostly come in order: the line of each is
// sought from the last one's, and a line of ASCII counts a byte a unit.
class Walk {
public:
    explicit Walk(const Document& doc) : doc_(doc) { enter(0); }
    Position at(std::size_t offset)
    {
        if (offset > doc_.text().size() || offset < start_)
            return doc_.position(offset);
        if (offset >= next_) {
            std::size_t line = line_;
            while (line + 1 < doc_.lines() && doc_.line_start(line + 1) <= offset)
                ++line;
            enter(line);
        }
        if (!known_)
            ascii_ =
                std::all_of(text_.begin(), text_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        known_ = true;
        const std::size_t within = std::min(offset - start_, text_.size());
        return {line_, ascii_ ? within : utf16_length(text_.substr(0, within))};
    }
    // The units of length bytes from offset, the last one asked for.
    std::size_t units(std::size_t offset, std::size_t length) const
    {
        const bool inside = known_ && ascii_ && offset >= start_ && offset + length <= start_ + text_.size();
        return inside ? length : utf16_length(std::string_view(doc_.text()).substr(offset, length));
    }

private:
    void enter(std::size_t line)
    {
        line_ = line;
        start_ = doc_.line_start(line);
        next_ = line + 1 < doc_.lines() ? doc_.line_start(line + 1) : static_cast<std::size_t>(-1);
        text_ = doc_.line(line);
        known_ = false;
    }
    const Document& doc_;
    std::size_t line_ = 0;
    std::size_t start_ = 0;  // of line_, and of the line after it
    std::size_t next_ = 0;
    std::string_view text_;
    bool known_ = false;
    bool ascii_ = false;
};

}  // namespace

std::vector<std::uint32_t> encode_tokens(const Document& doc, const std::vector<Token>& tokens)
{
    std::vector<std::uint32_t> data;
    data.reserve(tokens.size() * 5);
    Position last;
    Walk walk(doc);
    for (const Token& t : tokens) {
        const Position p = walk.at(t.offset);
        const std::size_t units = walk.units(t.offset, t.length);
        if (units == 0)
            continue;
        const std::size_t delta_line = p.line - last.line;
        data.push_back(static_cast<std::uint32_t>(delta_line));
        data.push_back(static_cast<std::uint32_t>(delta_line == 0 ? p.character - last.character : p.character));
        data.push_back(static_cast<std::uint32_t>(units));
        data.push_back(t.type);
        data.push_back(0);
        last = p;
    }
    return data;
}
