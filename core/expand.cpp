// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's reader: the core pulls each logical line from here, with the
// file and line that hold its text. A source's lines come straight from its
// reader; an include, a macro call or a rept pushes a frame that is read
// until it ends. Pass 2 reads what pass 1 read: the sources and included
// files are kept, and the decisions that depend on where pass 1 stood are
// replayed, so both passes see the same lines.
#include <algorithm>
#include <cstring>

#include "core/asm.h"
#include "core/expand.h"
#include "core/lex.h"
#include "core/observe.h"
#include "core/split.h"

ASM_BEGIN

namespace {

// Substitutes a body line's parameters into out: \1 to \9 and \NAME by the
// arguments, \0 by their count, \@ by the expansion's number. A rept's body
// knows only \@, and a line of a rept inside the body keeps its \@ for that
// rept, so that each of its repetitions has a number of its own.
bool name_char(char c) { return alphan(static_cast<unsigned char>(c)) != 0; }

// Whether text[at] lies in the line's comment: past the blank that ends
// the operand, a character constant ('c) or a "string" taken whole.
bool in_comment(const std::string& text, std::size_t at)
{
    Fields fields;
    if (!::split_line(text.c_str(), fields))
        return true;
    const char* end = text.c_str() + at;
    const char* p = fields.operand.data();
    for (; p < end; ++p) {
        if (*p == ' ' || *p == '\t')
            return true;
        if (*p == '\'' && p + 1 < end) {
            ++p;
        } else if (*p == '"') {
            const char* close = std::strchr(p + 1, '"');
            if (close == nullptr || close >= end)
                return false;
            p = close;
        }
    }
    return false;
}

// At the body's line, which the caller has made the current one, with the
// note at the call.
void unknown_parameter(std::size_t at, std::string_view name)
{
    const std::string message = "unknown macro parameter '\\" + std::string(name) + "'";
    X.column = static_cast<int>(at) + 1;
    error(message.c_str());
    X.column = 0;
}

void substitute(const Frame& f, const BodyLine& b, std::string& out)
{
    const char* const text = b.text.data();
    const std::size_t size = b.text.size();
    out.clear();
    std::size_t i = 0;
    for (;;) {
        const void* found = std::memchr(text + i, '\\', size - i);
        if (found == nullptr) {
            out.append(text + i, size - i);
            return;
        }
        const std::size_t backslash = static_cast<std::size_t>(static_cast<const char*>(found) - text);
        out.append(text + i, backslash - i);
        i = backslash + 1;
        if (i == size) {
            out += '\\';
            return;
        }
        const char n = text[i];
        if (n == '@') {
            out += b.inner ? std::string("\\@") : std::to_string(f.unique);
            ++i;
        } else if (f.macro != nullptr && n >= '0' && n <= '9') {
            const std::size_t k = static_cast<std::size_t>(n - '0');
            if (k == 0)
                out += std::to_string(f.args.size());
            else if (k <= f.args.size())
                out += f.args[k - 1];
            ++i;
        } else if (f.macro != nullptr && name_char(n)) {
            std::size_t end = i + 1;
            while (end < size && name_char(text[end]))
                ++end;
            const std::string_view name(text + i, end - i);
            const auto& params = f.macro->params;
            std::size_t p = 0;
            while (p < params.size() && params[p] != name)
                ++p;
            if (p == params.size()) {
                if (!in_comment(b.text, backslash))
                    unknown_parameter(backslash, name);
                out += '\\';
                continue;
            }
            if (p < f.args.size())
                out += f.args[p];
            i = end;
        } else {
            out += '\\';
        }
    }
}

// The line's text as the body keeps it: up to a NUL, its newline kept.
std::string kept_line() { return std::string(Line, std::strlen(Line)); }

// The next line of a body into the frame's text; false at its end.
// After the body (a rept's last repetition) comes the label of its endm or
// endr line, alone, when it has one.
bool next_body_line(Frame& f)
{
    const std::vector<BodyLine>& body = f.macro != nullptr ? f.macro->body : f.rept_body;
    if (f.pos == body.size() && f.macro == nullptr && f.left > 1 && !body.empty()) {
        --f.left;
        f.pos = 0;
        f.unique = ++X.unique;
    }
    const BodyLine& end = f.macro != nullptr ? f.macro->end : f.rept_end;
    if (f.pos > body.size() || (f.pos == body.size() && end.text.empty()))
        return false;
    const BodyLine& b = f.pos < body.size() ? body[f.pos] : end;
    ++f.pos;
    Cfn = b.file;
    Line_num = b.line;
    substitute(f, b, f.text);
    f.origin_file = b.file;
    f.origin_line = b.line;
    return true;
}

// A line the cutter would take whole, as one piece: it fits one read, ends
// in its newline, holds no NUL and no carriage return, and is continued by
// no backslash. Most expanded lines are; they go to Line as they are, told
// as read by a reader of one piece.
bool whole_line(const std::string& text)
{
    const std::size_t n = text.size();
    return n > 0 && n < LINE_ROOM && text[n - 1] == '\n' && (n <= 2 || text[n - 2] != '\\') &&
           std::memchr(text.data(), '\r', n) == nullptr && std::memchr(text.data(), '\0', n) == nullptr;
}

LineReader whole = [] {
    LineReader r;
    r.pieces = 1;
    return r;
}();

// A line of the expansion on top into Line; false when it has ended.
bool frame_line(Frame& f, const LineReader*& used)
{
    for (;;) {
        if (f.has_pending) {
            Cfn = f.origin_file;
            Line_num = f.origin_line;
            std::int64_t pieces = 0;
            if (::cut_line_pieces(f.pending, Line, pieces)) {
                used = &f.pending;
                X.line_expanded = true;
                return true;
            }
            f.has_pending = false;
        }
        if (!next_body_line(f))
            return false;
        if (!whole_line(f.text)) {
            f.pending = held_reader(f.text);
            f.has_pending = true;
            continue;
        }
        Cfn = f.origin_file;
        Line_num = f.origin_line;
        std::memcpy(Line, f.text.data(), f.text.size());
        Line[f.text.size()] = '\0';
        whole.length = f.text.size();
        used = &whole;
        X.line_expanded = true;
        return true;
    }
}

// Past the bound on expanded lines every expansion ends.
bool expansion_bounded()
{
    if (!X.line_expanded || ++X.expanded <= X.language->expanded_max)
        return true;
    error(joined("more than ", std::to_string(X.language->expanded_max).c_str(), " lines expanded"));
    while (!X.frames.empty() && X.frames.back()->kind != engine::Step::Kind::include)
        pop_frame();
    return false;
}

// Skipped lines still count the conditionals they open and close; an
// else, elseif or endif of the skipping conditional itself is assembled.
bool skipped_line_assembled()
{
    const std::string w = line_word(Line);
    if (w == "if" || w == "ifdef" || w == "ifndef") {
        ++X.skip_nest;
        return false;
    }
    if (w == "endif" && X.skip_nest > 0) {
        --X.skip_nest;
        return false;
    }
    return X.skip_nest == 0 && (w == "else" || w == "elseif" || w == "endif");
}

// The label on the endm or endr line in Line, as a line of its own: the
// counter where the expansion ends.
BodyLine end_label()
{
    Fields fields;
    if (!::split_line(Line, fields) || fields.label.empty())
        return BodyLine{};
    return BodyLine{std::string(fields.label) + "\n", Cfn, Line_num};
}

// A body line being defined: kept, or the body's end.
void collect_line()
{
    Collect& c = X.collect;
    const std::string w = line_word(Line);
    if (c.is_macro && w == "endm") {
        if (c.keep) {
            c.macro.end = end_label();
            seen_macro(c.macro.name, c.file, c.line);
            X.macros.push_back(std::make_unique<Macro>(std::move(c.macro)));
        }
        c = Collect{};
        update_plain();
        return;
    }
    if (c.is_macro && w == "macro") {
        error("a macro cannot define a macro");
        return;
    }
    if (!c.is_macro && w == "endr" && c.nest == 0) {
        auto f = new_frame();
        f->kind = engine::Step::Kind::rept;
        f->at_file = c.file;
        f->at_line = c.line;
        f->rept_body = std::move(c.macro.body);
        f->rept_end = end_label();
        f->left = c.count;
        f->unique = ++X.unique;
        c = Collect{};
        // No repetition: only the label, if any, is read.
        if (f->left == 0) {
            f->left = 1;
            f->pos = f->rept_body.size();
        }
        if (f->pos < f->rept_body.size() || !f->rept_end.text.empty())
            push_frame(std::move(f));
        update_plain();
        return;
    }
    const int outside = c.nest;
    if (w == "rept")
        ++c.nest;
    else if (w == "endr" && c.nest > 0)
        --c.nest;
    if (c.keep || !c.is_macro)
        c.macro.body.push_back(BodyLine{kept_line(), Cfn, Line_num, std::min(outside, c.nest) > 0});
}

// A macro's or rept's body not ended where it began: at its opening line.
void unended_body()
{
    if (X.collect.on)
        error_at(X.collect.file, X.collect.line, 0, X.collect.is_macro ? "macro without endm" : "rept without endr");
    X.collect = Collect{};
}

}  // namespace

void update_plain()
{
    const bool file = X.frames.empty() || X.frames.back()->kind == engine::Step::Kind::include;
    Reading_plain = file && !X.collect.on && (X.conds.empty() || X.conds.back().active);
}

// A frame of the spare ones, or a new one: a program makes many calls.
std::unique_ptr<Frame> new_frame()
{
    if (X.spare.empty())
        return std::make_unique<Frame>();
    std::unique_ptr<Frame> f = std::move(X.spare.back());
    X.spare.pop_back();
    f->macro = nullptr;
    f->rept_body.clear();
    f->rept_end.text.clear();  // its other fields are read only with a text
    f->pos = 0;
    f->args.clear();
    f->left = 0;
    f->has_pending = false;
    f->at_column = 0;
    return f;
}

// A frame keeps where the file being read stood, and an include the
// file's reader, which the included text's takes the place of.
void push_frame(std::unique_ptr<Frame> frame)
{
    if (X.frames.empty())
        X.base_file = Cfn;
    frame->conds = X.conds.size();
    frame->saved_file = Cfn;
    frame->saved_line = Line_num;
    if (frame->kind == engine::Step::Kind::include) {
        std::swap(source_reader(), frame->reader);
        Cfn = frame->file;
        Line_num = 0;
    }
    const Frame& f = *frame;
    const std::string_view name = f.kind == engine::Step::Kind::include ? std::string_view(file_path(f.file))
                                  : f.macro != nullptr                  ? std::string_view(f.macro->name)
                                                                        : std::string_view();
    X.chain.push_back(engine::Step{f.kind, f.at_file - 1, f.at_line, f.at_column, name});
    X.frames.push_back(std::move(frame));
    update_plain();
}

// A conditional, a macro's body or a rept's opened in a file or an
// expansion ends there.
void pop_frame()
{
    if (X.collect.on && X.collect.frames >= X.frames.size())
        unended_body();
    const std::size_t conds = X.frames.back()->conds;
    for (std::size_t i = conds; i < X.conds.size(); ++i)
        error_at(X.conds[i].file, X.conds[i].line, 0, "if without endif");
    if (X.conds.size() > conds) {
        X.conds.resize(conds);
        X.skip_nest = 0;
    }
    Frame& f = *X.frames.back();
    if (f.kind == engine::Step::Kind::include)
        source_reader() = f.reader;
    Cfn = f.saved_file;
    Line_num = f.saved_line;
    X.spare.push_back(std::move(X.frames.back()));
    X.frames.pop_back();
    X.chain.pop_back();
    update_plain();
}

// Out of the pass loop, which keeps only the common path inlined.
[[gnu::noinline]] int expand_getaline(LineReader& reader, const LineReader*& used)
{
    X.line_expanded = false;
    for (;;) {
        if (X.frames.empty() || X.frames.back()->kind == engine::Step::Kind::include) {
            if (::cut_line_pieces(reader, Line, Line_num)) {
                used = &reader;
                break;
            }
            if (X.frames.empty())
                return 0;
            pop_frame();
        } else if (!frame_line(*X.frames.back(), used)) {
            pop_frame();
        } else if (expansion_bounded()) {
            break;
        }
        if (Reading_plain)
            return -1;
    }
    Line_assembled = true;
    if (X.collect.on) {
        Line_assembled = false;
        collect_line();
    } else if (!X.conds.empty() && !X.conds.back().active) {
        Line_assembled = skipped_line_assembled();
    }
    return 1;
}

std::string line_word(const char* line)
{
    Fields fields;
    if (!::split_line(line, fields))
        return {};
    std::string w(fields.op);
    for (char& c : w)
        c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
    return w;
}

// Kept beside the frames: each step names where its frame was opened.
std::span<const engine::Step> current_chain() { return X.chain; }

int file_count() { return N_files + static_cast<int>(X.included.size()); }

const std::string& file_path(int file)
{
    static const std::string none;
    if (file >= 1 && file <= N_files)
        return none;
    const std::size_t i = static_cast<std::size_t>(file - N_files - 1);
    return i < X.included.size() ? X.included[i].path : none;
}

void error_at(int file, std::int64_t line, int column, const char* message)
{
    const int cfn = Cfn;
    const std::int64_t number = Line_num;
    Cfn = file;
    Line_num = line;
    X.column = column;
    X.at_line = false;
    error(message);
    X.column = 0;
    X.at_line = true;
    Cfn = cfn;
    Line_num = number;
}

void expand_reset(const engine::Language* language)
{
    X = Expander{};
    X.language = language;
    Reading_plain = true;
    Line_assembled = true;
    lift_limits(language != nullptr && language->extensions);
}

void expand_pass_start()
{
    X.frames.clear();
    X.chain.clear();
    X.conds.clear();
    X.skip_nest = 0;
    X.collect = Collect{};
    X.decided = 0;
    X.included_next = 0;
    Line_seq = 0;
    X.unique = 0;
    X.expanded = 0;
    Reading_plain = true;
    Line_assembled = true;
    if (Pass != 1 || X.language == nullptr)
        return;
    for (const engine::Language::Define& d : X.language->defines)
        install(d.name.c_str(), d.value);
}

void seen_program_end()
{
    unended_body();
    for (const Cond& c : X.conds)
        error_at(c.file, c.line, 0, "if without endif");
    X.conds.clear();
}

ASM_END
