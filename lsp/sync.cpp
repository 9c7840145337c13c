// SPDX-License-Identifier: GPL-3.0-or-later
// The documents the client holds open: their text follows every change,
// full or incremental; each change is followed by the diagnostics of the
// programs it touches.
#include "lsp/server.h"
#include "lsp/uri.h"

namespace {

std::string uri_of(const json& params) { return need_string(need_object(params, "textDocument"), "uri"); }

void apply_change(Document& doc, const json& change)
{
    const std::string text = need_string(change, "text");
    if (member(change, "range") == nullptr)
        return doc.assign(text);
    const json& range = need_object(change, "range");
    doc.replace(need_position(range, "start"), need_position(range, "end"), text);
}

std::int64_t version_of(const json& text_document)
{
    const json* version = member(text_document, "version");
    return version != nullptr && version->is_number_integer() ? version->get<std::int64_t>() : 0;
}

}  // namespace

OpenDoc& document_of(Server& server, const json& params)
{
    const auto found = server.docs.find(uri_of(params));
    if (found == server.docs.end())
        throw RequestError(INVALID_PARAMS, "the document is not open");
    return found->second;
}

void on_did_open(Server& server, const json& params)
{
    const json& item = need_object(params, "textDocument");
    OpenDoc doc;
    doc.uri = need_string(item, "uri");
    doc.doc.assign(need_string(item, "text"));
    doc.version = version_of(item);
    if (!uri_to_path(doc.uri, doc.path))
        doc.path.clear();
    OpenDoc& stored = server.docs[doc.uri] = std::move(doc);
    publish_program(server, stored);
}

void on_did_change(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const json* changes = member(params, "contentChanges");
    if (changes == nullptr || !changes->is_array())
        throw RequestError(INVALID_PARAMS, "'contentChanges' must be an array");
    // Checked whole before any is applied, so that a bad change leaves the
    // text as it was.
    for (const json& change : *changes) {
        need_string(change, "text");
        if (member(change, "range") != nullptr) {
            const json& range = need_object(change, "range");
            need_position(range, "start");
            need_position(range, "end");
        }
    }
    for (const json& change : *changes)
        apply_change(doc.doc, change);
    doc.version = version_of(need_object(params, "textDocument"));
    publish_program(server, doc);
}

void on_did_close(Server& server, const json& params)
{
    const auto found = server.docs.find(uri_of(params));
    if (found == server.docs.end())
        return;
    OpenDoc closed = std::move(found->second);
    server.docs.erase(found);
    if (closed.path.empty()) {
        return send_message(server, notification("textDocument/publishDiagnostics",
                                                 {{"uri", closed.uri}, {"diagnostics", json::array()}}));
    }
    // Its program, if one is still open, now reads the file from disk.
    publish_program(server, closed);
}

// A saved program file may change every program: all are assembled again.
void on_did_save(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    if (!is_program_file(doc.path))
        return publish_program(server, doc);
    server.program_files.forget(doc.path);
    publish_all(server);
}

void on_watched_files(Server& server, const json& params)
{
    const json* changes = member(params, "changes");
    if (changes == nullptr || !changes->is_array())
        throw RequestError(INVALID_PARAMS, "'changes' must be an array");
    for (const json& change : *changes) {
        std::string path;
        if (uri_to_path(need_string(change, "uri"), path) && is_program_file(path))
            server.program_files.forget(path);
    }
    publish_all(server);
}
