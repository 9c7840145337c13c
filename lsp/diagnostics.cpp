// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics of a program, published for every file of it: the
// problems of its program file, and for each source the trap warnings and
// a word when the file on disk is not valid UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lsp/server.h"
#include "lsp/source_map.h"
#include "lsp/uri.h"
#include "lsp/utf8.h"

namespace {

// A larger source is no program of these CPUs; reading it would only hold
// up the server.
constexpr off_t MAX_SOURCE = 64 << 20;

enum Severity_ : int { ERROR = 1, WARNING = 2 };

// The bytes of a regular file, never of a device or FIFO, which could
// block the server.
bool read_source(const std::string& path, std::string& text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_SOURCE;
    text.clear();
    char buffer[1 << 16];
    for (ssize_t n; ok && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 || static_cast<off_t>(text.size()) + n > MAX_SOURCE)
            ok = false;
        else
            text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return ok;
}

const OpenDoc* open_doc(const Server& server, const std::string& path)
{
    for (const auto& [uri, doc] : server.docs)
        if (!doc.path.empty() && doc.path == path)
            return &doc;
    return nullptr;
}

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

void add_traps(const Server& server, const Program& program, const std::string& uri, const Document& doc,
               json& list)
{
    if (!program.traps.any())
        return;
    const SourceMap map(doc.text());
    for (const FileTrap& t : source_traps(doc.text(), program.cpu).traps) {
        if (!program.traps.on(t.trap.name))
            continue;
        const std::size_t column = t.trap.column > 0 ? static_cast<std::size_t>(t.trap.column - 1) : static_cast<std::size_t>(-1);
        const std::size_t at = map.offset(t.line, column);
        const std::size_t end = t.trap.column > 0 ? word_end(doc.text(), at) : at;
        std::string message = t.trap.message;
        if (!t.trap.note.empty())
            message += "\nnote: " + t.trap.note;
        json d = diagnostic(doc.position(at), doc.position(end), WARNING, message);
        d["code"] = t.trap.name;
        if (server.related_information && !t.trap.note.empty())
            d["relatedInformation"] = json::array(
                {{{"location", {{"uri", uri}, {"range", range_json(doc.position(at), doc.position(end))}}},
                  {"message", t.trap.note}}});
        list.push_back(std::move(d));
    }
}

// Every file of the program gets its list, an empty one too, so that a
// message fixed in one file is cleared in all.
void publish(Server& server, const std::string& uri, json list)
{
    json params = {{"uri", uri}, {"diagnostics", std::move(list)}};
    if (const auto found = server.docs.find(uri); found != server.docs.end())
        params["version"] = found->second.version;
    send_message(server, notification("textDocument/publishDiagnostics", std::move(params)));
}

void publish_source(Server& server, const Program& program, const std::string& path, const OpenDoc* fallback)
{
    const OpenDoc* open = path.empty() ? fallback : open_doc(server, path);
    json list = json::array();
    std::string uri = open != nullptr ? open->uri : path_to_uri(path);
    Document disk;
    const Document* doc = open != nullptr ? &open->doc : nullptr;
    if (doc == nullptr) {
        std::string text;
        if (!read_source(path, text))
            return publish(server, uri, std::move(list));
        disk.assign(std::move(text));
        doc = &disk;
        if (!valid_utf8(disk.text()))
            list.push_back(diagnostic({0, 0}, {0, disk.line(0).size()}, WARNING,
                                      "this file is not valid UTF-8: the editor and the assembler may see "
                                      "different bytes"));
    }
    add_traps(server, program, uri, *doc, list);
    publish(server, uri, std::move(list));
}

void publish_program_file(Server& server, const std::string& path)
{
    const ProgramFile& file = server.program_files.get(path);
    json list = json::array();
    for (const ProgramProblem& problem : file.problems)
        list.push_back(diagnostic({problem.line, 0}, {problem.line + 1, 0}, ERROR, problem.message));
    publish(server, path_to_uri(path), std::move(list));
}

}  // namespace

Program program_for(Server& server, const OpenDoc& doc)
{
    if (doc.path.empty())
        return program_of("", nullptr, server.cpu);
    const std::string file = find_program_file(doc.path, server.roots, server.home);
    return program_of(doc.path, file.empty() ? nullptr : &server.program_files.get(file), server.cpu);
}

void publish_program(Server& server, const OpenDoc& doc)
{
    const Program program = program_for(server, doc);
    if (!program.program_file.empty() || !doc.path.empty())
        if (const std::string file = find_program_file(doc.path, server.roots, server.home); !file.empty())
            publish_program_file(server, file);
    for (const std::string& source : program.sources)
        publish_source(server, program, source, &doc);
}

void publish_all(Server& server)
{
    std::vector<std::string> uris;
    for (const auto& [uri, doc] : server.docs)
        uris.push_back(uri);
    for (const std::string& uri : uris)
        if (const auto found = server.docs.find(uri); found != server.docs.end())
            publish_program(server, found->second);
}
