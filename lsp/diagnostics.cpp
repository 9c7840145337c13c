// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics of a program, published for every file of it after each
// assembly: the assembler's messages, each once, on the physical line it
// belongs to; the trap warnings with their columns; the problems of the
// program file; and a word where a file on disk is not valid UTF-8.
#include "frontend/report.h"
#include "lsp/server.h"
#include "lsp/source_map.h"
#include "lsp/uri.h"

namespace {

enum : int { ERROR = 1, WARNING = 2 };

json diagnostic(Position from, Position to, int severity, const std::string& message)
{
    return {{"range", range_json(from, to)}, {"severity", severity}, {"source", "asm6801"}, {"message", message}};
}

// The end of the word at offset, for the range of a message with a column.
std::size_t word_end(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r')
        ++end;
    return end > at ? end : std::min(at + 1, text.size());
}

// A replacement that a note spells, for a code action: the range of the
// document it replaces and the new text.
json fix_json(const Fix& fix, std::int64_t line, const SourceMap& map, const Document& doc)
{
    const std::size_t from = map.offset(line, static_cast<std::size_t>(fix.column - 1));
    const std::size_t to = map.offset(line, static_cast<std::size_t>(fix.column - 1 + fix.length));
    return {{"range", range_json(doc.position(from), doc.position(to))}, {"newText", fix.text}};
}

// The way to a message's or trap's line, as asm6801's notes tell it.
std::string chain_text(const Assembly& a, const std::vector<TrapStep>& chain)
{
    std::string text;
    for (const Note& n : chain_notes(chain)) {
        const bool named = n.file >= 0 && static_cast<std::size_t>(n.file) < a.program.sources.size();
        if (!n.included.empty() && named)
            text += "\nnote: included from " + a.program.sources[static_cast<std::size_t>(n.file)] + ":" +
                    std::to_string(n.line);
        else if (n.included.empty())
            text += "\nnote: " + n.message;
    }
    return text;
}

// A file of the program by the name the editor knows it.
std::string uri_of(const Server& server, const std::string& path)
{
    const OpenDoc* open = open_doc(server, path);
    return open != nullptr ? open->uri : path_to_uri(path);
}

// The same notes as related information, each at its line: the call's
// name, or the whole line of an include or a rept.
json chain_related(const Server& server, const Assembly& a, const std::vector<TrapStep>& chain)
{
    json related = json::array();
    for (const Note& n : chain_notes(chain)) {
        if (n.file < 0 || static_cast<std::size_t>(n.file) >= a.program.sources.size() || n.line <= 0)
            continue;
        const SourceMap& map = a.map(n.file);
        const Document& doc = a.docs[static_cast<std::size_t>(n.file)];
        Position from = doc.position(map.offset(n.line, static_cast<std::size_t>(-1)));
        Position to = doc.line_end(from.line);
        if (n.column > 0) {
            const std::size_t at = map.offset(n.line, static_cast<std::size_t>(n.column - 1));
            from = doc.position(at);
            to = doc.position(word_end(doc.text(), at));
        }
        related.push_back({{"location",
                            {{"uri", uri_of(server, a.program.sources[static_cast<std::size_t>(n.file)])},
                             {"range", range_json(from, to)}}},
                           {"message", n.included.empty() ? n.message : "included here"}});
    }
    return related;
}

// The chain's notes: in the message's text, or as its related information
// for a client that shows it.
void add_chain(const Server& server, const Assembly& a, const std::vector<TrapStep>& chain, json& d)
{
    if (chain.empty())
        return;
    if (!server.related_information) {
        d["message"] = d["message"].get<std::string>() + chain_text(a, chain);
        return;
    }
    if (!d.contains("relatedInformation"))
        d["relatedInformation"] = json::array();
    for (json& r : chain_related(server, a, chain))
        d["relatedInformation"].push_back(std::move(r));
}

void add_traps(const Server& server, const Assembly& a, int file, const std::string& uri, const Document& doc,
               json& list)
{
    if (!a.program.traps.any())
        return;
    const SourceMap& map = a.map(file);
    for (const FileTrap& t : a.traps[static_cast<std::size_t>(file)].traps) {
        if (!a.program.traps.on(t.trap.name))
            continue;
        const std::size_t column =
            t.trap.column > 0 ? static_cast<std::size_t>(t.trap.column - 1) : static_cast<std::size_t>(-1);
        const std::size_t at = map.offset(t.line, column);
        const std::size_t end = t.trap.column > 0 ? word_end(doc.text(), at) : at;
        std::string message = t.trap.message;
        if (!t.trap.note.empty())
            message += "\nnote: " + t.trap.note;
        json d = diagnostic(doc.position(at), doc.position(end), WARNING, message);
        d["code"] = t.trap.name;
        if (t.trap.fix)
            d["data"] = {{"fix", fix_json(*t.trap.fix, t.line, map, doc)}};
        if (server.related_information && !t.trap.note.empty())
            d["relatedInformation"] =
                json::array({{{"location", {{"uri", uri}, {"range", range_json(doc.position(at), doc.position(end))}}},
                              {"message", t.trap.note}}});
        add_chain(server, a, t.chain, d);
        list.push_back(std::move(d));
    }
}

// The assembler's message on the piece of the line it names, or on the
// bytes its column and length cover, with asm6801's notes.
json core_message(const Server& server, const Assembly& a, const Message& m, const SourceMap& map, const Document& doc)
{
    const std::size_t piece = map.offset(m.line, static_cast<std::size_t>(-1));
    Position from = doc.position(piece);
    Position to = doc.line_end(from.line);
    if (m.column > 0) {
        from = doc.position(map.offset(m.line, static_cast<std::size_t>(m.column - 1)));
        to = doc.position(map.offset(m.line, static_cast<std::size_t>(m.column - 1 + m.length)));
    } else if (const SourceLine* line = map.line_of(m.line); line != nullptr && line->number == m.line) {
        const std::size_t end = std::min(line->end, map.source().find_first_of("\r\n", piece));
        to = doc.position(std::max(end, piece));
    }
    std::string text = m.text;
    if (!a.pass2 && m.severity != engine::Severity::warning)
        text += "\n(an error in pass 1: pass 2 did not run, so no bytes were placed)";
    if (!m.note.empty())
        text += "\nnote: " + m.note;
    for (const std::string& follow_on : m.follow_ons)
        text += "\nnote: " + follow_on;
    json d = diagnostic(from, to, m.severity == engine::Severity::warning ? WARNING : ERROR, text);
    if (m.fix)
        d["data"] = {{"fix", fix_json(*m.fix, m.line, map, doc)}};
    add_chain(server, a, m.chain, d);
    return d;
}

void publish(Server& server, const std::string& uri, json list)
{
    json params = {{"uri", uri}, {"diagnostics", std::move(list)}};
    if (const auto found = server.docs.find(uri); found != server.docs.end())
        params["version"] = found->second.version;
    send_message(server, notification("textDocument/publishDiagnostics", std::move(params)));
}

// A message of a file that cannot be read, or of none, stands on the
// program's line of its program file.
bool on_program_line(const Assembly& a, const Message& m)
{
    return !a.program.program_file.empty() && (m.file < 0 || m.line == 0);
}

// Editors show no program file: a program refused on its line, or with an
// error standing there, says so on the first line of each source as well,
// pointing at that line.
void add_program_line(const Server& server, const Assembly& a, const Document& doc, json& list)
{
    std::vector<std::string> texts;
    if (!a.program.broken.empty())
        texts.push_back(a.program.broken);
    for (const Message& m : a.messages)
        if (on_program_line(a, m) && m.severity != engine::Severity::warning)
            texts.push_back(m.text);
    const std::string& path = a.program.program_file;
    const std::string where =
        "the program on line " + std::to_string(a.program.line + 1) + " of " + path.substr(path.rfind('/') + 1) + ": ";
    for (const std::string& text : texts) {
        json d = diagnostic({0, 0}, doc.line_end(0), ERROR, where + text);
        if (server.related_information)
            d["relatedInformation"] = json::array(
                {{{"location",
                   {{"uri", path_to_uri(path)}, {"range", range_json({a.program.line, 0}, {a.program.line + 1, 0})}}},
                  {"message", text}}});
        list.push_back(std::move(d));
    }
}

void publish_source(Server& server, const Assembly& a, int file)
{
    const std::string& path = a.program.sources[static_cast<std::size_t>(file)];
    const OpenDoc* open = open_doc(server, path);
    const std::string uri = uri_of(server, path);
    const Document& doc = a.docs[static_cast<std::size_t>(file)];
    json list = json::array();
    if (a.not_utf8[static_cast<std::size_t>(file)])
        list.push_back(diagnostic({0, 0}, doc.line_end(0), WARNING,
                                  "this file is not valid UTF-8: the editor and the assembler may see "
                                  "different bytes"));
    add_program_line(server, a, open != nullptr ? open->doc : doc, list);
    for (const Message& m : a.messages)
        if ((m.file == file || (m.file < 0 && file == 0)) && !on_program_line(a, m) && !m.follows)
            list.push_back(core_message(server, a, m, a.map(file), doc));
    add_traps(server, a, file, uri, doc, list);
    publish(server, uri, std::move(list));
}

void publish_program_file(Server& server, const std::string& path)
{
    const ProgramFile& file = server.program_files.get(path);
    json list = json::array();
    for (const ProgramProblem& problem : file.problems)
        list.push_back(diagnostic({problem.line, 0}, {problem.line + 1, 0}, ERROR, problem.message));
    for (const auto& [key, a] : server.assemblies)
        if (a->program.program_file == path)
            for (const Message& m : a->messages)
                if (on_program_line(*a, m))
                    list.push_back(diagnostic({a->program.line, 0}, {a->program.line + 1, 0},
                                              m.severity == engine::Severity::warning ? WARNING : ERROR, m.text));
    publish(server, path_to_uri(path), std::move(list));
}

const Document* open_text(const void* context, const std::string& path)
{
    const OpenDoc* doc = open_doc(*static_cast<const Server*>(context), path);
    return doc != nullptr ? &doc->doc : nullptr;
}

}  // namespace

const OpenDoc* open_doc(const Server& server, const std::string& path)
{
    for (const auto& [uri, doc] : server.docs)
        if (doc.path.empty() ? uri == path : doc.path == path)
            return &doc;
    return nullptr;
}

Program program_for(Server& server, const OpenDoc& doc)
{
    if (doc.path.empty())
        return program_of(doc.uri, nullptr, server.cpu);
    const std::string file = find_program_file(doc.path, server.roots, server.home);
    return program_of(doc.path, file.empty() ? nullptr : &server.program_files.get(file), server.cpu);
}

std::string program_key(const Program& program)
{
    return program.program_file.empty() ? program.sources[0]
                                        : program.program_file + ":" + std::to_string(program.line);
}

const Assembly& assembly_for(Server& server, const OpenDoc& doc)
{
    const Program program = program_for(server, doc);
    auto& slot = server.assemblies[program_key(program)];
    if (slot == nullptr)
        slot = assemble_program(program, open_text, &server);
    return *slot;
}

bool is_program_file(const std::string& path)
{
    const std::string_view name(PROGRAM_FILE);
    return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

namespace {

// A file that two programs name is the first one's: another program's
// reading of it (for another CPU, say) is not published over that one's.
bool belongs_to(Server& server, const Program& program, const std::string& source)
{
    if (program.program_file.empty())
        return true;
    const ProgramFile& file = server.program_files.get(program.program_file);
    return program_key(program_of(source, &file, server.cpu)) == program_key(program);
}

}  // namespace

void publish_program(Server& server, const OpenDoc& doc)
{
    // A program file open in the editor is no source: its own problems
    // are all it gets.
    if (is_program_file(doc.path))
        return publish_program_file(server, doc.path);
    const Program program = program_for(server, doc);
    auto& slot = server.assemblies[program_key(program)];
    // The old assembly goes first, so that two are never held at once.
    slot.reset();
    slot = assemble_program(program, open_text, &server);
    if (!program.program_file.empty())
        publish_program_file(server, program.program_file);
    else if (const std::string file = find_program_file(doc.path, server.roots, server.home); !file.empty())
        publish_program_file(server, file);
    // The files it included come after its own sources, and are its own.
    const std::vector<std::string>& sources = slot->program.sources;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (i >= program.sources.size() || belongs_to(server, program, sources[i]))
            publish_source(server, *slot, static_cast<int>(i));
}

void publish_all(Server& server)
{
    server.assemblies.clear();
    std::vector<std::string> uris;
    for (const auto& [uri, doc] : server.docs)
        uris.push_back(uri);
    for (const std::string& uri : uris)
        if (const auto found = server.docs.find(uri); found != server.docs.end())
            publish_program(server, found->second);
}
