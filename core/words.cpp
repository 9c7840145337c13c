// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801's words, each in the mnemonic field where the bare language knows
// no such word: include, the conditionals, macro definitions and calls,
// rept. Each changes where the reader takes the next line from. What
// depends on where pass 1 stands (a condition, a count, the file an include
// finds) is decided in pass 1 and replayed in pass 2.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/asm.h"
#include "core/bounds.h"
#include "core/expand.h"
#include "core/lex.h"
#include "core/observe.h"
#include "core/split.h"
#include "core/words.h"

ASM_BEGIN

namespace {

// The statement's fields as written (Label and Op are cut to their
// buffers), and its mnemonic's column.
struct Statement {
    Fields fields;
    int column;
};

Statement statement()
{
    Statement s{};
    ::split_line(Line, s.fields);
    s.column = static_cast<int>(s.fields.op.data() - Line) + 1;
    return s;
}

void define_label()
{
    if (Label[0] != '\0')
        install(Label, Pc);
}

std::size_t frame_conds() { return X.frames.empty() ? 0 : X.frames.back()->conds; }

// ---- Values known where they are read ------------------------------------

// The operand's value, which may not name a symbol that pass 1 has not yet
// defined: both passes must decide alike.
bool value_here(const char* word, std::uint16_t& value)
{
    // The list may move as it grows: its length tells.
    const std::ptrdiff_t mark = Fnext - Fbase;
    eval();
    value = static_cast<std::uint16_t>(Result);
    const std::ptrdiff_t marked = Fnext - Fbase - mark;
    if (marked == 0)
        return true;
    Fnext = Fbase + mark;
    Fleft += static_cast<int>(marked);
    error(joined(word, " needs a value defined before it"));
    return false;
}

// The operand read to its end, or to the blank that starts the comment:
// an expression cut short (a parenthesis, a C-style '==') must not decide
// on the part read.
bool read_whole(const char* what, const char* word, const char* form)
{
    const unsigned char c = static_cast<unsigned char>(*Optr);
    if (c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
        return true;
    error(joined(what, word, form));
    return false;
}

bool condition_read(const char* word)
{
    return read_whole("bad condition in ", word, ": EXPR, or EXPR OP EXPR with = <> < <= > >=");
}

// EXPR, or EXPR OP EXPR with one comparison of unsigned 16-bit values.
std::uint32_t condition(const char* word)
{
    std::uint16_t left = 0, right = 0;
    if (!value_here(word, left))
        return 0;
    const char* p = skip_white(Optr);
    static constexpr const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
        const std::size_t n = std::strlen(op);
        if (std::strncmp(p, op, n) != 0)
            continue;
        Optr = skip_white(p + n);
        if (!value_here(word, right) || !condition_read(word))
            return 0;
        switch (op[0] == '<' && op[1] == '>' ? 'n' : op[1] == '=' ? (op[0] == '<' ? 'l' : 'g') : op[0]) {
        case 'n': return left != right;
        case 'l': return left <= right;
        case 'g': return left >= right;
        case '=': return left == right;
        case '<': return left < right;
        default: return left > right;
        }
    }
    return condition_read(word) && left != 0;
}

std::uint32_t defined(bool wanted)
{
    const char* p = skip_white(Operand);
    std::string name;
    while (*p != '\0' && !delim(static_cast<unsigned char>(*p)))
        name += *p++;
    if (name.empty()) {
        error(wanted ? "ifdef needs a name" : "ifndef needs a name");
        return 0;
    }
    return (lookup(name.c_str()) != nullptr) == wanted;
}

// What pass 1 decided, in pass 2.
std::uint32_t decide(std::uint32_t (*make)(const char*), const char* word)
{
    if (Pass == 1) {
        const std::uint32_t v = make(word);
        X.decisions.push_back(v);
        return v;
    }
    if (X.decided == X.decisions.size())
        fatal("as: pass 2 read a program that pass 1 did not");
    return X.decisions[X.decided++];
}

// ---- Conditionals ----------------------------------------------------------

void open_cond(bool value)
{
    if (X.conds.size() >= COND_MAX) {
        error("conditionals nested deeper than 255");
        value = true;
    }
    X.conds.push_back(Cond{Cfn, Line_num, value, value, false});
}

// The conditional an else, elseif or endif belongs to, or null.
Cond* own_cond(const char* word)
{
    if (X.conds.size() <= frame_conds()) {
        error(joined(word, " without if"));
        return nullptr;
    }
    return &X.conds.back();
}

void do_if(Word w)
{
    if (w == W_IF)
        open_cond(decide(condition, "if") != 0);
    else
        open_cond(decide([](const char* word) { return defined(word[2] == 'd'); }, w == W_IFDEF ? "ifdef" : "ifndef") !=
                  0);
}

void do_else(Word w)
{
    Cond* c = own_cond(w == W_ELSE ? "else" : w == W_ELSEIF ? "elseif" : "endif");
    if (c == nullptr)
        return;
    if (w == W_ENDIF) {
        X.conds.pop_back();
        return;
    }
    if (c->in_else) {
        error(w == W_ELSE ? "else after else" : "elseif after else");
        return;
    }
    if (c->taken) {
        c->active = false;
    } else if (w == W_ELSE) {
        c->active = c->taken = true;
    } else {
        c->active = c->taken = decide(condition, "elseif") != 0;
    }
    c->in_else = w == W_ELSE;
}

// ---- Include ---------------------------------------------------------------

struct Identity {
    dev_t dev;
    ino_t ino;
};

bool identity(const char* path, Identity& id)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return false;
    id = Identity{st.st_dev, st.st_ino};
    return true;
}

const char* name_of(int file) { return file >= 1 && file <= N_files ? Gargv[file] : file_path(file).c_str(); }

std::string dir_of(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? std::string() : std::string(path, static_cast<std::size_t>(slash - path + 1));
}

// Reads path whole; false unless it is a regular file. It is opened without
// blocking and checked before it is read: a FIFO or a device named by an
// include could stall the run or never end.
bool read_whole(const std::string& path, FileBytes& text)
{
    const int in = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }
    // Read in place, into room for the size the file has now and one byte
    // more to see its end (or the part it grew by since).
    std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
    text.bytes = std::make_unique_for_overwrite<char[]>(room);
    text.size = 0;
    for (;;) {
        if (text.size == room) {
            auto more = std::make_unique_for_overwrite<char[]>(2 * room);
            std::memcpy(more.get(), text.bytes.get(), text.size);
            text.bytes = std::move(more);
            room *= 2;
        }
        const ssize_t n = read(in, text.bytes.get() + text.size, room - text.size);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(in);
            fatal(joined("as: can't read ", path.c_str()));
        }
        text.size += static_cast<std::size_t>(n);
    }
    close(in);
    return true;
}

// A file read already, by the path it was found at, or 0.
int read_before(const std::string& path)
{
    for (std::size_t i = 0; i < X.included.size(); ++i)
        if (X.included[i].path == path)
            return N_files + 1 + static_cast<int>(i);
    return 0;
}

// FILE beside its includer, then in each -I directory; a file read before
// is not read again.
bool find_include(const std::string& name, std::string& path, FileBytes& text, int& file)
{
    std::vector<std::string> tries;
    if (name[0] == '/')
        tries.push_back(name);
    else {
        tries.push_back(dir_of(name_of(Cfn)) + name);
        for (const std::string& d : X.language->include_dirs)
            tries.push_back(d.empty() || d.back() == '/' ? d + name : d + "/" + name);
    }
    for (const std::string& t : tries) {
        file = read_before(t);
        if (file != 0 || read_whole(t, text)) {
            path = t;
            return true;
        }
    }
    return false;
}

// The include that would read a file already open: the chain of names.
bool cycle(const std::string& path, std::string& chain)
{
    Identity target{}, id{};
    if (!identity(path.c_str(), target))
        return false;
    const auto same = [&](int file) {
        return identity(name_of(file), id) && id.dev == target.dev && id.ino == target.ino;
    };
    bool found = same(X.base_file);
    chain = name_of(X.base_file);
    for (const auto& f : X.frames) {
        if (f->kind != engine::Step::Kind::include)
            continue;
        found = found || same(f->file);
        chain += " -> " + file_path(f->file);
    }
    chain += " -> " + path;
    return found;
}

std::size_t frames_of(bool includes)
{
    std::size_t n = 0;
    for (const auto& f : X.frames)
        n += (f->kind == engine::Step::Kind::include) == includes;
    return n;
}

// The file to include, found in pass 1 or replayed; 0 when none. fresh:
// pass 1 reads it for the first time.
int include_file(const Statement& s, bool& fresh)
{
    if (Pass == 2)
        return X.included_next < X.includes.size() ? X.includes[X.included_next++] : 0;
    const char* p = Operand;
    const char* close = *p == '"' ? std::strchr(p + 1, '"') : nullptr;
    if (close == nullptr || close == p + 1) {
        error("include needs a file name in double quotes");
        return 0;
    }
    const std::string name(p + 1, static_cast<std::size_t>(close - p - 1));
    std::string path, chain;
    FileBytes text;
    int file = 0;
    if (!find_include(name, path, text, file)) {
        error(joined("can't open include file \"", name.c_str(), "\""));
        return 0;
    }
    if (cycle(path, chain)) {
        if (X.frames.empty())
            error_at(Cfn, Line_num, s.column, joined("include cycle: ", chain.c_str()));
        else
            error_at(X.frames[0]->at_file, X.frames[0]->at_line, X.frames[0]->at_column,
                     joined("include cycle: ", chain.c_str()));
        return 0;
    }
    fresh = file == 0;
    if (file == 0) {
        X.included.push_back(Included{path, std::move(text)});
        file = N_files + static_cast<int>(X.included.size());
        seen_include(file, X.included.back().path);
    }
    X.includes.push_back(file);
    return file;
}

void do_include(const Statement& s)
{
    define_label();
    if (frames_of(true) >= NEST_MAX) {
        error("includes nested deeper than 64");
        return;
    }
    bool fresh = false;
    const int file = include_file(s, fresh);
    if (file == 0)
        return;
    auto f = new_frame();
    f->kind = engine::Step::Kind::include;
    f->at_file = Cfn;
    f->at_line = Line_num;
    f->at_column = s.column;
    f->file = file;
    const std::string_view text = X.included[static_cast<std::size_t>(file - N_files - 1)].text.view();
    f->reader = held_reader(text);
    push_frame(std::move(f));
    // The checks read a file's bytes as a source's, at its first reading.
    if (fresh)
        seen_bytes(text.data(), text.size());
}

// ---- Macros and rept -------------------------------------------------------

bool reserved_name(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
    if (folded.size() > OP_SIZE - 1)
        return false;
    return ::mne_look_in(description(engine::Cpu::hc11).table, folded.c_str()) != nullptr ||
           ::mne_look_in(description(engine::Cpu::hd6301).table, folded.c_str()) != nullptr ||
           word_look(folded.c_str()) != nullptr;
}

const Macro* macro_named(std::string_view name)
{
    for (const auto& m : X.macros)
        if (m->name == name)
            return m.get();
    return nullptr;
}

bool in_expansion()
{
    for (const auto& f : X.frames)
        if (f->kind == engine::Step::Kind::macro)
            return true;
    return false;
}

// The parameter names, comma-separated, up to a blank.
bool parameters(std::vector<std::string>& params)
{
    const char* p = Operand;
    while (*p != '\0' && !delim(static_cast<unsigned char>(*p))) {
        std::string name;
        while (*p != '\0' && *p != ',' && !delim(static_cast<unsigned char>(*p)))
            name += *p++;
        if (name.empty() || !alpha(static_cast<unsigned char>(name[0])))
            return false;
        for (char c : name)
            if (!alphan(static_cast<unsigned char>(c)))
                return false;
        // \NAME would always stand for the first of two with one name.
        if (std::find(params.begin(), params.end(), name) != params.end())
            return false;
        params.push_back(std::move(name));
        if (*p == ',')
            ++p;
    }
    return true;
}

void do_macro(const Statement& s)
{
    const std::string name(s.fields.label);
    X.collect = Collect{};
    X.collect.on = true;
    X.collect.is_macro = true;
    X.collect.file = Cfn;
    X.collect.line = Line_num;
    X.collect.frames = X.frames.size();
    X.collect.keep = Pass == 1;
    update_plain();
    if (Pass == 2)
        return;
    if (name.empty()) {
        error("macro needs a name");
        X.collect.keep = false;
    } else if (in_expansion()) {
        error("a macro cannot define a macro");
        X.collect.keep = false;
    } else if (reserved_name(name)) {
        error("a macro cannot be named like a mnemonic or pseudo-operation");
        X.collect.keep = false;
    } else if (macro_named(name) != nullptr) {
        error(joined("macro '", name.c_str(), "' is already defined"));
        X.collect.keep = false;
    } else if (!parameters(X.collect.macro.params)) {
        error("bad macro parameter");
        X.collect.keep = false;
    }
    X.collect.macro.name = name;
}

constexpr CharSet argument_stop = char_set([](int c) { return word_stop.has(c) || c == '\'' || c == '"'; });

// The arguments of a call: comma-separated up to a blank; a character
// constant ('c) and a "string" are taken whole, commas and blanks in them.
bool arguments(Frame& f)
{
    const char* p = Operand;
    if (*p == '\0' || delim(static_cast<unsigned char>(*p)))
        return true;
    for (;;) {
        const char* start = p;
        for (;;) {
            while (!argument_stop.has(static_cast<unsigned char>(*p)))
                ++p;
            if (*p == '\'') {
                if (*++p == '\0')
                    return false;
                ++p;
            } else if (*p == '"') {
                p = std::strchr(p + 1, '"');
                if (p == nullptr)
                    return false;
                ++p;
            } else {
                break;
            }
        }
        f.args.emplace_back(start, static_cast<std::size_t>(p - start));
        if (*p != ',')
            break;
        ++p;
    }
    // The views move from Operand, which the next line overwrites, to the
    // frame's copy of the arguments.
    f.call.assign(Operand, static_cast<std::size_t>(p - Operand));
    for (std::string_view& a : f.args)
        a = std::string_view(f.call.data() + (a.data() - Operand), a.size());
    return true;
}

bool expansion_room()
{
    if (frames_of(false) < NEST_MAX)
        return true;
    error("expansions nested deeper than 64");
    return false;
}

void do_call(const Macro& m, const Statement& s)
{
    define_label();
    auto f = new_frame();
    if (!arguments(*f)) {
        error("unbalanced quote in a macro argument");
        return;
    }
    if (!expansion_room())
        return;
    f->kind = engine::Step::Kind::macro;
    f->at_file = Cfn;
    f->at_line = Line_num;
    f->at_column = s.column;
    f->macro = &m;
    f->unique = ++X.unique;
    push_frame(std::move(f));
}

void do_mexit()
{
    std::size_t i = X.frames.size();
    while (i > 0 && X.frames[i - 1]->kind != engine::Step::Kind::macro)
        --i;
    if (i == 0) {
        error("mexit outside a macro");
        return;
    }
    X.conds.resize(X.frames[i - 1]->conds);
    X.skip_nest = 0;
    while (X.frames.size() > i)
        pop_frame();
    // The expansion ends as at its last line: the endm's label is still read.
    Frame& f = *X.frames.back();
    f.pos = f.macro->body.size();
    f.has_pending = false;
}

void do_rept()
{
    define_label();
    const std::uint32_t count = decide(
        [](const char* word) -> std::uint32_t {
            std::uint16_t v = 0;
            return value_here(word, v) && read_whole("bad count in ", word, ": one expression") ? v : 0;
        },
        "rept");
    if (!expansion_room())
        return;
    X.collect = Collect{};
    X.collect.on = true;
    X.collect.file = Cfn;
    X.collect.line = Line_num;
    X.collect.frames = X.frames.size();
    X.collect.count = count;
    update_plain();
}

}  // namespace

bool language_word()
{
    if (X.language == nullptr || !X.language->extensions)
        return false;
    const Statement s = statement();
    // No macro is named like a word: a call, the most frequent of these
    // lines, is looked for first.
    if (const Macro* m = macro_named(s.fields.op)) {
        do_call(*m, s);
        return true;
    }
    const WordRow* row = s.fields.op.size() > OP_SIZE - 1 ? nullptr : word_look(Op);
    if (row == nullptr)
        return false;
    // A label on a conditional's line, or on mexit, is the counter there, as
    // on a line of its own.
    switch (row->word) {
    case W_IF:
    case W_IFDEF:
    case W_IFNDEF:
        define_label();
        do_if(row->word);
        break;
    case W_ELSE:
    case W_ELSEIF:
    case W_ENDIF:
        define_label();
        do_else(row->word);
        break;
    case W_INCLUDE: do_include(s); break;
    case W_MACRO: do_macro(s); break;
    case W_ENDM: error("endm outside a macro"); break;
    case W_MEXIT:
        define_label();
        do_mexit();
        break;
    case W_REPT: do_rept(); break;
    case W_ENDR: error("endr without rept"); break;
    }
    update_plain();
    return true;
}

ASM_END
