// SPDX-License-Identifier: GPL-3.0-or-later
// Folding ranges from the text alone: each block of two or more comment
// lines, and the lines from each org to the line before the next.
#include "core/split.h"
#include "lsp/server.h"

namespace {

bool comment_line(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return !line.empty() && (line[0] == '*' || (first != std::string_view::npos && line[first] == ';'));
}

bool org_line(std::string_view line)
{
    if (line.empty() || line.size() >= LINE_SIZE - 1)
        return false;
    char text[LINE_SIZE];
    line.copy(text, line.size());
    text[line.size()] = '\0';
    Fields f;
    if (!split_line(text, f) || f.op.size() != 3)
        return false;
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return lower(f.op[0]) == 'o' && lower(f.op[1]) == 'r' && lower(f.op[2]) == 'g';
}

json fold(std::size_t first, std::size_t last, const char* kind)
{
    return {{"startLine", first}, {"endLine", last}, {"kind", kind}};
}

}  // namespace

json on_folding_range(Server& server, const json& params)
{
    const Document& d = document_of(server, params).doc;
    json ranges = json::array();
    std::size_t comments = 0;  // the comment lines just before line n
    std::size_t org = d.lines();
    for (std::size_t n = 0; n < d.lines(); ++n) {
        const std::string_view line = d.line(n);
        if (comment_line(line)) {
            ++comments;
            continue;
        }
        if (comments >= 2)
            ranges.push_back(fold(n - comments, n - 1, "comment"));
        comments = 0;
        if (org_line(line)) {
            if (org < d.lines() && n > org + 1)
                ranges.push_back(fold(org, n - 1, "region"));
            org = n;
        }
    }
    if (comments >= 2)
        ranges.push_back(fold(d.lines() - comments, d.lines() - 1, "comment"));
    // The last org's run goes to the last line that holds text.
    std::size_t end = d.lines();
    while (end > 0 && d.line(end - 1).find_first_not_of(" \t\r") == std::string_view::npos)
        --end;
    if (org < d.lines() && end > org + 1)
        ranges.push_back(fold(org, end - 1, "region"));
    return ranges;
}
