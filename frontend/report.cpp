// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/report.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "frontend/lines.h"
#include "output/cleanup.h"

namespace {

// The lines of one source as the assembler numbers and reads them (a read
// takes at most 253 characters; a continued statement is one line, under
// the number of its last piece), read once, when a diagnostic needs one.
// The diagnostics of one file come in line order, so one pass serves them.
class SourceLines {
public:
    explicit SourceLines(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        lines_ = LogicalLines(text_);
    }
    // lines_ reads text_ where it stands.
    SourceLines(const SourceLines&) = delete;
    SourceLines& operator=(const SourceLines&) = delete;

    // Line n without its line end; false when the file has no such line.
    bool get(long long n, std::string_view& line)
    {
        if (n < number_) {
            lines_ = LogicalLines(text_);
            number_ = 0;
        }
        while (number_ < n) {
            const char* next = lines_.next();
            if (next == nullptr)
                return false;
            number_ = lines_.number();
            line_ = next;
        }
        if (number_ != n)
            return false;
        line = line_;
        if (line.ends_with('\n'))
            line.remove_suffix(1);
        // A carriage return alone at the end would only hide on a terminal.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return true;
    }

private:
    std::string text_;
    LogicalLines lines_{{}};
    long long number_ = 0;  // of line_, the last line read
    std::string line_;
};

// Blanks up to the column, tabs kept where the line has them, so the caret
// stands under the column however the terminal expands a tab.
std::string caret_under(std::string_view line, int column)
{
    std::string caret;
    for (int i = 0; i + 1 < column; ++i)
        caret += static_cast<std::size_t>(i) < line.size() && line[i] == '\t' ? '\t' : ' ';
    return caret + "^";
}

int file_order(const Diagnostic& d) { return d.file < 0 ? INT_MAX : d.file; }

}  // namespace

void report(std::vector<Diagnostic> diagnostics, std::span<const SourceName> files, bool quiet)
{
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return file_order(a) != file_order(b) ? file_order(a) < file_order(b) : a.line < b.line;
    });
    std::map<int, SourceLines> sources;
    std::string out;
    for (const Diagnostic& d : diagnostics) {
        const char* severity = d.severity == Severity::error     ? "error"
                               : d.severity == Severity::warning ? "warning"
                                                                 : "note";
        if (d.file < 0 || static_cast<std::size_t>(d.file) >= files.size()) {
            out += "asm6801: " + std::string(severity) + ": " + d.message + "\n";
            continue;
        }
        const SourceName& file = files[d.file];
        if (d.line == 0) {
            out += "asm6801: " + std::string(severity) + ": " + d.message + " " + file.shown + "\n";
            continue;
        }
        std::string where = file.shown + ":" + std::to_string(d.line) + ":";
        if (d.column > 0)
            where += std::to_string(d.column) + ":";
        out += where + " " + severity + ": " + d.message;
        if (d.name != nullptr)
            out += std::string(" [-W") + d.name + "]";
        out += '\n';
        if (!quiet) {
            // A trap's own text is the line as the assembler read it.
            std::string_view line = d.text;
            bool have = !line.empty();
            if (!have) {
                auto at = sources.find(d.file);
                if (at == sources.end())
                    at = sources.try_emplace(d.file, file.path).first;
                have = at->second.get(d.line, line);
            }
            if (have || d.column > 0) {
                char gutter[32];
                std::snprintf(gutter, sizeof gutter, "%5lld | ", d.line);
                out += gutter;
                out += line;
                out += '\n';
            }
            if (d.column > 0)
                out += "      | " + caret_under(line, d.column) + "\n";
        }
        if (!d.note.empty())
            out += where + " note: " + d.note + "\n";
    }
    if (!output::failing_now())
        std::fwrite(out.data(), 1, out.size(), stderr);
}

void report_failure(const std::string& message)
{
    const std::string line = "asm6801: error: " + message + "\n";
    if (!output::failing_now())
        std::fwrite(line.data(), 1, line.size(), stderr);
}
