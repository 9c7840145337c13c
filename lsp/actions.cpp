// SPDX-License-Identifier: GPL-3.0-or-later
// Quick fixes: a warning whose note spells its replacement as an edit is
// offered as that edit, from the last assembly's reading of the file.
#include "lsp/server.h"

namespace {

// The edit in the shape the client takes: changes by URI, or a document
// change of the version the fix was read from where the client says so.
json workspace_edit(const Server& server, const OpenDoc& doc, json edits)
{
    if (server.document_changes)
        return {{"documentChanges",
                 json::array({{{"textDocument", {{"uri", doc.uri}, {"version", doc.version}}}, {"edits", edits}}})}};
    return {{"changes", {{doc.uri, std::move(edits)}}}};
}

// The diagnostic of the context that the fix answers, or null.
const json* answered(const json& params, const char* name, std::size_t line)
{
    const json* context = member(params, "context");
    const json* list = context != nullptr ? member(*context, "diagnostics") : nullptr;
    if (list == nullptr || !list->is_array())
        return nullptr;
    for (const json& d : *list) {
        const json* code = member(d, "code");
        const json* range = member(d, "range");
        const json* start = range != nullptr ? member(*range, "start") : nullptr;
        const json* at = start != nullptr ? member(*start, "line") : nullptr;
        if (code != nullptr && *code == name && at != nullptr && at->is_number_unsigned() &&
            at->get<std::size_t>() == line)
            return &d;
    }
    return nullptr;
}

std::string title_of(std::string_view old_text, const std::string& text)
{
    if (text.empty())
        return "Remove '" + std::string(old_text) + "'";
    return "Write '" + text + "' for '" + std::string(old_text) + "'";
}

}  // namespace

json on_code_action(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const json& range = need_object(params, "range");
    const Position from = need_position(range, "start");
    const Position to = need_position(range, "end");
    json actions = json::array();
    const Assembly& a = assembly_for(server, doc);
    const int file = file_of_doc(a, doc);
    if (file < 0 || !a.program.traps.any())
        return actions;
    const Document& text = a.docs[static_cast<std::size_t>(file)];
    const SourceMap& map = a.map(file);
    for (const FileTrap& t : a.traps[static_cast<std::size_t>(file)].traps) {
        if (!t.trap.fix || !a.program.traps.on(t.trap.name))
            continue;
        const Fix& fix = *t.trap.fix;
        const std::size_t first = map.offset(t.line, static_cast<std::size_t>(fix.column - 1));
        const std::size_t last = map.offset(t.line, static_cast<std::size_t>(fix.column - 1 + fix.length));
        const Position start = text.position(first);
        const Position end = text.position(last);
        if (end.line < from.line || start.line > to.line || last < first)
            continue;
        json action = {
            {"title", title_of(std::string_view(text.text()).substr(first, last - first), fix.text)},
            {"kind", "quickfix"},
            {"isPreferred", true},
            {"edit",
             workspace_edit(server, doc, json::array({{{"range", range_json(start, end)}, {"newText", fix.text}}}))}};
        if (const json* d = answered(params, t.trap.name, start.line))
            action["diagnostics"] = json::array({*d});
        actions.push_back(std::move(action));
    }
    return actions;
}
