// SPDX-License-Identifier: GPL-3.0-or-later
// Definition, references, rename, document and workspace symbols.
#include "lsp/symbols.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/lex.h"
#include "core/optable.h"
#include "core/split.h"
#include "core/words.h"
#include "lsp/json_text.h"
#include "lsp/mnemonics.h"
#include "lsp/occurrences.h"
#include "lsp/source_map.h"
#include "lsp/uri.h"

namespace {

// The longest line the assembler reads in one piece, its newline apart.
constexpr std::size_t PIECE = LINE_ROOM - 2;

[[noreturn]] void refuse(const std::string& why) { throw RequestError(REQUEST_FAILED, why); }

json definition_of(const Server& server, const Assembly& a, const Defined& d)
{
    return location(server, a, d.file, d.line, 0, d.name.size());
}

// Why the assembler would not keep a new name as written, or empty.
std::string spelling_problem(const Assembly& a, const std::string& name)
{
    if (name.empty() || !alpha(static_cast<unsigned char>(name[0])) ||
        !std::all_of(name.begin(), name.end(), [](char c) { return alphan(static_cast<unsigned char>(c)); }))
        return "'" + name + "' is no valid label: a letter, '_' or '.' first, then letters, digits, '_', '.' or '$'";
    if (const std::size_t longest = a.program.language.name_max(); name.size() > longest)
        return "'" + name + "' is longer than " + std::to_string(longest) +
               " characters, the longest label the assembler keeps";
    return {};
}

// Why a new name cannot be given, or empty when it can.
std::string rename_problem(const Assembly& a, const std::string& name)
{
    if (std::string problem = spelling_problem(a, name); !problem.empty())
        return problem;
    if (a.symbol(name) != nullptr)
        return "'" + name + "' is already defined in the program";
    for (const Used& u : a.references)
        if (u.name == name)
            return "'" + name + "' is already used in the program";
    return {};
}

std::string short_name(const Assembly& a, int file)
{
    const std::string& path = a.program.sources[static_cast<std::size_t>(file)];
    return path.substr(path.rfind('/') + 1);
}

// A name an expansion pastes in must still fit the line it makes.
void check_pasted(const Assembly& a, const Occurrences& o, std::ptrdiff_t growth)
{
    for (const auto& [line, count] : o.pasted) {
        const Expanded& e = a.expanded[static_cast<std::size_t>(line)];
        if (static_cast<std::ptrdiff_t>(e.text.size()) + growth * static_cast<std::ptrdiff_t>(count) <=
            static_cast<std::ptrdiff_t>(PIECE))
            continue;
        std::string where = "an expansion";
        if (const Expanded::Step* call = innermost_call(e)) {
            const Document& doc = a.docs[static_cast<std::size_t>(call->file)];
            const std::size_t shown = doc.position(a.offset(call->file, call->line, 0)).line + 1;
            where = "the expansion of the call at " + short_name(a, call->file) + ":" + std::to_string(shown);
        }
        refuse("the new name makes a line of " + where +
               " longer than the 252 characters the assembler reads as one line");
    }
}

// An edit the editor would write: only to a file it holds open, or to one
// inside the workspace and the program's folder.
void check_places(const Server& server, const Assembly& a, const std::vector<Occurrence>& edits)
{
    for (const Occurrence& e : edits) {
        const std::string& path = a.program.sources[static_cast<std::size_t>(e.file)];
        if (open_doc(server, path) != nullptr)
            continue;
        const bool inside = within_any(path, server.roots) &&
                            (a.program.program_file.empty() || within_any(path, {folder_of(a.program.program_file)}));
        if (!inside)
            refuse("'" + path + "' lies outside the workspace: no edit goes there");
    }
}

// The edit of one occurrence: a name followed by spaces takes them from or
// gives them to the spaces after it, one always kept, so that the fields
// after it stay in their columns.
json name_edit(const Document& doc, std::size_t offset, std::size_t old_size, const std::string& name)
{
    const std::string_view text(doc.text());
    std::size_t spaces = 0;
    while (offset + old_size + spaces < text.size() && text[offset + old_size + spaces] == ' ')
        ++spaces;
    std::size_t end = offset + old_size;
    std::string replacement = name;
    const bool field_follows = spaces > 0 && offset + old_size + spaces < text.size() &&
                               text[offset + old_size + spaces] != '\n' && text[offset + old_size + spaces] != '\r';
    if (field_follows && name.size() > old_size)
        end += std::min(name.size() - old_size, spaces - 1);
    else if (field_follows)
        replacement.append(old_size - name.size(), ' ');
    return {{"range", range_json(doc.position(offset), doc.position(end))}, {"newText", replacement}};
}

// No edited line may grow past what the assembler reads as one line.
void check_lengths(const Assembly& a, const std::vector<Occurrence>& edits, std::ptrdiff_t growth)
{
    std::map<std::pair<int, std::size_t>, std::ptrdiff_t> lengths;
    for (const Occurrence& e : edits) {
        const Document& doc = a.docs[static_cast<std::size_t>(e.file)];
        const std::size_t line = doc.position(e.offset).line;
        auto [at, fresh] = lengths.try_emplace({e.file, line}, static_cast<std::ptrdiff_t>(doc.line(line).size()));
        at->second += growth;
        if (at->second > static_cast<std::ptrdiff_t>(PIECE))
            refuse("the new name makes line " + std::to_string(line + 1) + " of " + short_name(a, e.file) +
                   " longer than the 252 characters the assembler reads as one line");
    }
}

// A continued statement can overflow the assembler's line while each of
// its physical lines fits: the rest would be read as a line of its own.
// The edited text must cut into the same logical lines as before.
void check_statements(const Assembly& a, const std::vector<Occurrence>& edits, std::size_t old_size,
                      const std::string& name)
{
    std::map<int, std::vector<std::size_t>> by_file;
    for (const Occurrence& e : edits)
        by_file[e.file].push_back(e.offset);
    for (auto& [file, edited] : by_file) {
        // A name of its own: a lambda may not capture a structured binding
        // in every compiler this builds with (clang 14).
        std::vector<std::size_t>& offsets = edited;
        const Document& doc = a.docs[static_cast<std::size_t>(file)];
        std::sort(offsets.begin(), offsets.end());
        std::string text = doc.text();
        for (auto at = offsets.rbegin(); at != offsets.rend(); ++at)
            text.replace(*at, old_size, name);
        const SourceMap before(doc.text());
        const SourceMap after(text);
        const auto moved = [&](std::size_t offset) {
            const auto edits_before = std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin();
            return offset + edits_before * name.size() - edits_before * old_size;
        };
        for (std::size_t i = 0; i < before.lines().size(); ++i) {
            const SourceLine& b = before.lines()[i];
            if (i < after.lines().size() && after.lines()[i].number == b.number && after.lines()[i].end == moved(b.end))
                continue;
            refuse("the new name makes the statement ending on line " +
                   std::to_string(doc.position(b.last_piece).line + 1) + " of " + short_name(a, file) +
                   " longer than the assembler reads as one line");
        }
    }
}

// Whether an occurrence is the one that defines the symbol.
bool defines(const Assembly& a, const Defined& d, const Occurrence& o)
{
    return d.file == o.file && d.file >= 0 && o.offset == a.offset(d.file, d.line, 0);
}

const Defined* defined_at(Server& server, const json& params, const Assembly*& a)
{
    OpenDoc& doc = document_of(server, params);
    const auto at = symbol_at(server, doc, need_position(params, "position"));
    if (!at)
        return nullptr;
    a = &assembly_for(server, doc);
    return a->symbol(at->name);
}

const Defined* macro_at(Server& server, const json& params, const Assembly*& a)
{
    OpenDoc& doc = document_of(server, params);
    const std::size_t offset = doc.doc.offset(need_position(params, "position"));
    a = &assembly_for(server, doc);
    return macro_call_at(*a, doc.doc, offset);
}

// The macro whose name is written at the position: its macro line's label
// or a call's mnemonic.
const Defined* macro_named_at(Server& server, const json& params, const Assembly*& a, Token& t)
{
    OpenDoc& doc = document_of(server, params);
    a = &assembly_for(server, doc);
    const Language language = language_of(*a);
    if (!token_at(doc.doc, a->program.cpu, doc.doc.offset(need_position(params, "position")), t, kept_map(*a, doc),
                  &language) ||
        t.type != T_MACRO)
        return nullptr;
    const std::string_view name = std::string_view(doc.doc.text()).substr(t.offset, t.length);
    for (const Defined& m : a->macros)
        if (m.name == name)
            return &m;
    return nullptr;
}

// Why a macro cannot take the new name, or empty when it can: the assembler
// refuses a macro named like a mnemonic, a pseudo-operation, a word or
// another macro.
std::string macro_rename_problem(const Assembly& a, const std::string& name)
{
    if (std::string problem = spelling_problem(a, name); !problem.empty())
        return problem;
    std::string folded = name;
    for (char& c : folded)
        c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
    if (find_mnemonic(engine::Cpu::hc11, name) != nullptr || find_mnemonic(engine::Cpu::hd6301, name) != nullptr ||
        word_look(folded.c_str()) != nullptr)
        return "a macro cannot be named like a mnemonic or pseudo-operation: '" + name + "'";
    for (const Defined& m : a.macros)
        if (m.name == name)
            return "'" + name + "' is already a macro of the program";
    return {};
}

// Where a macro's name is written: the label of its macro line, and the
// mnemonic of each call, in the sources and in bodies alike.
std::vector<Occurrence> macro_places(const Assembly& a, const Defined& m)
{
    std::vector<Occurrence> places;
    for (std::size_t file = 0; file < a.docs.size(); ++file) {
        const SourceMap& map = a.map(static_cast<int>(file));
        each_logical_line(map.source(), [&](const char* text, const SourceLine& line) {
            Fields f;
            if (!split_line(text, f))
                return;
            const bool defines = f.label == m.name && f.op.size() == 5 &&
                                 std::equal(f.op.begin(), f.op.end(), "macro",
                                            [](char x, char y) { return mapdn(static_cast<unsigned char>(x)) == y; });
            const std::string_view field = defines ? f.label : f.op;
            if (defines || f.op == m.name)
                places.push_back(
                    Occurrence{static_cast<int>(file),
                               map.offset(line, line.number, static_cast<std::size_t>(field.data() - text))});
        });
    }
    return places;
}

// The edits of a rename, each checked, as the answer gives them.
json renamed(const Server& server, const Assembly& a, const std::vector<Occurrence>& edits, std::size_t old_size,
             const std::string& name)
{
    check_lengths(a, edits, static_cast<std::ptrdiff_t>(name.size()) - static_cast<std::ptrdiff_t>(old_size));
    check_statements(a, edits, old_size, name);
    check_places(server, a, edits);
    json changes = json::object();
    for (const Occurrence& e : edits) {
        const Document& doc = a.docs[static_cast<std::size_t>(e.file)];
        changes[uri_of_file(server, a, e.file)].push_back(name_edit(doc, e.offset, old_size, name));
    }
    return {{"changes", std::move(changes)}};
}

json rename_macro(const Server& server, const Assembly& a, const Defined& m, const std::string& name)
{
    if (name == m.name)
        return {{"changes", json::object()}};
    if (const std::string problem = macro_rename_problem(a, name); !problem.empty())
        refuse(problem);
    return renamed(server, a, macro_places(a, m), m.name.size(), name);
}

json symbol_information(const Server& server, const Assembly& a, const Defined& d)
{
    return {{"name", d.name}, {"kind", symbol_kind(a, d)}, {"location", definition_of(server, a, d)}};
}

}  // namespace

const Defined* macro_call_at(const Assembly& a, const Document& doc, std::size_t offset)
{
    const std::size_t line = doc.position(offset).line;
    const std::string_view text = doc.line(line);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t start = std::min(offset - doc.line_start(line), text.size());
    while (start > 0 && !blank(text[start - 1]))
        --start;
    std::size_t end = start;
    while (end < text.size() && !blank(text[end]))
        ++end;
    if (start == 0 || text[0] == '*')
        return nullptr;
    for (const Defined& m : a.macros)
        if (m.name == text.substr(start, end - start))
            return &m;
    return nullptr;
}

Language language_of(const Assembly& a)
{
    Language language{a.program.language.extensions, {}};
    for (const Defined& m : a.macros)
        language.macros.insert(m.name);
    return language;
}

bool token_at(const Document& doc, engine::Cpu cpu, std::size_t offset, Token& found, const SourceMap* kept,
              const Language* language)
{
    std::optional<SourceMap> made;
    const SourceMap& map = kept != nullptr ? *kept : made.emplace(doc.text());
    // The line whose end lies past the offset; the end of the text belongs
    // to the last line.
    auto at = std::upper_bound(map.lines().begin(), map.lines().end(), offset,
                               [](std::size_t o, const SourceLine& l) { return o < l.end; });
    if (at == map.lines().end() && !map.lines().empty())
        --at;
    if (at == map.lines().end())
        return false;
    std::vector<Token> tokens;
    line_tokens(doc, *at, cpu, {}, tokens, language);
    // A token the offset lies in, else one that ends right there.
    bool any = false;
    for (const Token& t : tokens) {
        if (offset >= t.offset && offset < t.offset + t.length) {
            found = t;
            return true;
        }
        if (offset == t.offset + t.length) {
            found = t;
            any = true;
        }
    }
    return any;
}

const SourceMap* kept_map(const Assembly& a, const OpenDoc& doc)
{
    const int file = file_of_doc(a, doc);
    if (file < 0 || a.docs[static_cast<std::size_t>(file)].text() != doc.doc.text())
        return nullptr;
    return &a.map(file);
}

std::optional<SymbolAt> symbol_at(Server& server, OpenDoc& doc, Position position)
{
    const Program program = program_for(server, doc);
    Token t{};
    const Assembly& a = assembly_for(server, doc);
    const Language language = language_of(a);
    if (!token_at(doc.doc, program.cpu, doc.doc.offset(position), t, kept_map(a, doc), &language) ||
        (t.type != T_FUNCTION && t.type != T_VARIABLE))
        return std::nullopt;
    return SymbolAt{doc.doc.text().substr(t.offset, t.length), t};
}

SymbolKind symbol_kind(const Assembly& a, const Defined& d)
{
    if (d.file < 0)
        return KIND_VARIABLE;
    // An instruction placed on the line from its own text says it at once.
    if (const Placed* p = a.placed_at(d.file, d.line); p != nullptr && p->cycles > 0)
        return KIND_FUNCTION;
    const SourceLine* line = a.map(d.file).line_of(d.line);
    if (line == nullptr)
        return KIND_VARIABLE;
    char text[LINE_SIZE];
    cut_at(a.docs[static_cast<std::size_t>(d.file)].text(), *line, text);
    Fields f;
    if (!split_line(text, f))
        return KIND_VARIABLE;
    const OpEntry* row = find_mnemonic(a.program.cpu, f.op);
    if (f.op.empty() || (row != nullptr && row->op_class != CL_PSEUDO))
        return KIND_FUNCTION;
    // A label on a macro's call labels the code its expansion makes.
    const auto is_call = [&](const Defined& m) { return m.name == f.op; };
    if (row == nullptr && std::any_of(a.macros.begin(), a.macros.end(), is_call))
        return KIND_FUNCTION;
    return row != nullptr && row->opcode == PS_EQU ? KIND_CONSTANT : KIND_VARIABLE;
}

std::string uri_of_file(const Server& server, const Assembly& a, int file)
{
    const std::string& path = a.program.sources[static_cast<std::size_t>(file)];
    const OpenDoc* open = open_doc(server, path);
    return open != nullptr ? open->uri : path_to_uri(path);
}

json location(const Server& server, const Assembly& a, int file, std::int64_t line, std::size_t column,
              std::size_t length)
{
    const Document& doc = a.docs[static_cast<std::size_t>(file)];
    const std::size_t at = a.offset(file, line, column);
    return {{"uri", uri_of_file(server, a, file)}, {"range", range_json(doc.position(at), doc.position(at + length))}};
}

json on_definition(Server& server, const json& params)
{
    const Assembly* a = nullptr;
    const Defined* d = defined_at(server, params, a);
    if (d == nullptr)
        d = macro_at(server, params, a);
    if (d == nullptr || d->file < 0)
        return nullptr;
    return definition_of(server, *a, *d);
}

// Written as JSON text: a name read thousands of times makes a long answer.
std::string on_references(Server& server, const json& params)
{
    JsonText list;
    list.raw("[");
    const Assembly* a = nullptr;
    const Defined* d = defined_at(server, params, a);
    if (d == nullptr)
        return list.raw("]").take();
    const json* context = member(params, "context");
    const json* declaration = context != nullptr ? member(*context, "includeDeclaration") : nullptr;
    const bool with_definition = declaration != nullptr && *declaration == true;
    const Occurrences found = occurrences_of(*a, *d);
    bool first = true;
    int file = -1;
    std::string uri;
    for (std::size_t i = 0; i < found.places.size(); ++i) {
        const Occurrence& o = found.places[i];
        if (i == 0 && !with_definition && defines(*a, *d, o))
            continue;
        if (o.file != file)
            uri = uri_of_file(server, *a, file = o.file);
        const Document& text = a->docs[static_cast<std::size_t>(o.file)];
        list.next(first).raw("{\"uri\":").string(uri).raw(",\"range\":");
        list.range(text.position(o.offset), text.position(o.offset + d->name.size())).raw("}");
    }
    return list.raw("]").take();
}

// The symbol's occurrences in this file: its definition written, its uses
// read.
json on_document_highlight(Server& server, const json& params)
{
    const Assembly* a = nullptr;
    const Defined* d = defined_at(server, params, a);
    json list = json::array();
    if (d == nullptr)
        return list;
    const OpenDoc& doc = document_of(server, params);
    const int file = file_of_doc(*a, doc);
    constexpr int READ = 2;
    constexpr int WRITE = 3;
    if (file < 0)
        return list;
    const Document& text = a->docs[static_cast<std::size_t>(file)];
    for (const Occurrence& o : occurrences_of(*a, *d).places)
        if (o.file == file)
            list.push_back({{"range", range_json(text.position(o.offset), text.position(o.offset + d->name.size()))},
                            {"kind", defines(*a, *d, o) ? WRITE : READ}});
    return list;
}

json on_prepare_rename(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const auto at = symbol_at(server, doc, need_position(params, "position"));
    if (!at || assembly_for(server, doc).symbol(at->name) == nullptr) {
        const Assembly* a = nullptr;
        Token t{};
        const Defined* m = macro_named_at(server, params, a, t);
        if (m == nullptr)
            return nullptr;
        return {{"range", range_json(doc.doc.position(t.offset), doc.doc.position(t.offset + t.length))},
                {"placeholder", m->name}};
    }
    return {{"range",
             range_json(doc.doc.position(at->token.offset), doc.doc.position(at->token.offset + at->token.length))},
            {"placeholder", at->name}};
}

json on_rename(Server& server, const json& params)
{
    const std::string name = need_string(params, "newName");
    const Assembly* a = nullptr;
    const Defined* d = defined_at(server, params, a);
    if (d == nullptr) {
        Token t{};
        if (const Defined* m = macro_named_at(server, params, a, t))
            return rename_macro(server, *a, *m, name);
        refuse("no symbol of the program is here");
    }
    if (name == d->name)
        return {{"changes", json::object()}};
    if (const std::string problem = rename_problem(*a, name); !problem.empty())
        refuse(problem);
    const Occurrences found = occurrences_of(*a, *d);
    if (found.unplaced > 0)
        refuse("the server cannot find where '" + d->name + "' is written for " + std::to_string(found.unplaced) +
               " of its uses (a name a macro's expansion pastes together): no rename");
    check_pasted(*a, found, static_cast<std::ptrdiff_t>(name.size()) - static_cast<std::ptrdiff_t>(d->name.size()));
    return renamed(server, *a, found.places, d->name.size(), name);
}

std::string on_document_symbol(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Assembly& a = assembly_for(server, doc);
    const int file = file_of_doc(a, doc);
    std::vector<const Defined*> here;
    for (const Defined& d : a.symbols)
        if (d.file == file && file >= 0)
            here.push_back(&d);
    std::sort(here.begin(), here.end(), [](const Defined* x, const Defined* y) { return x->line < y->line; });
    JsonText list;
    list.raw("[");
    bool first = true;
    for (const Defined* d : here) {
        const Document& text = a.docs[static_cast<std::size_t>(file)];  // as assembled
        const std::size_t at = a.offset(file, d->line, 0);
        const Position start = doc.doc.position(a.offset(file, d->line, static_cast<std::size_t>(-1)));
        char value[8];
        std::snprintf(value, sizeof value, "$%04X", static_cast<std::uint16_t>(d->value));
        list.next(first).raw("{\"name\":").string(d->name).raw(",\"detail\":\"").raw(value);
        list.raw("\",\"kind\":").number(symbol_kind(a, *d));
        list.raw(",\"range\":").range({start.line, 0}, doc.doc.line_end(start.line));
        list.raw(",\"selectionRange\":").range(text.position(at), text.position(at + d->name.size())).raw("}");
    }
    return list.raw("]").take();
}

json on_workspace_symbol(Server& server, const json& params)
{
    std::string query = need_string(params, "query");
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(mapdn(static_cast<unsigned char>(c)));
        return s;
    };
    query = lower(query);
    std::set<std::string> done;
    json list = json::array();
    for (auto& [uri, doc] : server.docs) {
        const Assembly& a = assembly_for(server, doc);
        if (!done.insert(program_key(a.program)).second)
            continue;
        for (const Defined& d : a.symbols)
            if (d.file >= 0 && lower(d.name).find(query) != std::string::npos)
                list.push_back(symbol_information(server, a, d));
    }
    return list;
}
