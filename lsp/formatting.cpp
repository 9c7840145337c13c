// SPDX-License-Identifier: GPL-3.0-or-later
// Formatting: the layout of asm6801 --format, in the columns of the
// document's program, with tabs where the client asks for no spaces. The
// edits replace only the lines that change.
#include "frontend/layout.h"
#include "lsp/server.h"

namespace {

json line_edits(Server& server, const OpenDoc& doc, const json& params, std::size_t first, std::size_t last)
{
    const Program program = program_for(server, doc);
    Columns columns = program.columns;
    if (const json* options = member(params, "options"))
        if (const json* spaces = member(*options, "insertSpaces"); spaces != nullptr && spaces->is_boolean())
            columns.tabs = columns.tabs || !spaces->get<bool>();
    json edits = json::array();
    const Document& d = doc.doc;
    // Laid out whole, so that a continued statement is seen as one.
    const std::string laid = layout_source(d.text(), program.cpu, columns);
    const Document after(laid);
    for (std::size_t n = first; n <= last && n < d.lines() && n < after.lines(); ++n)
        if (d.line(n) != after.line(n))
            edits.push_back({{"range", range_json({n, 0}, d.line_end(n))}, {"newText", std::string(after.line(n))}});
    return edits;
}

}  // namespace

json on_formatting(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    return line_edits(server, doc, params, 0, doc.doc.lines());
}

json on_range_formatting(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Lines lines = need_lines(params);
    return line_edits(server, doc, params, lines.first, lines.last);
}
