// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/report.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>

#include "core/logical_lines.h"
#include "output/cleanup.h"
#include "output/files.h"

namespace {

// The lines of one source as the assembler numbers and reads them (a read
// takes at most 253 characters; a continued statement is one line, under
// the number of its last piece), read once, when a diagnostic needs one.
// The diagnostics of one file come in line order, so one pass serves them.
class SourceLines {
public:
    explicit SourceLines(const std::string& path)
    {
        // A source that cannot be read again shows no lines.
        std::string failure;
        if (!read_file(path, text_, failure))
            text_.clear();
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

const char* severity_word(Severity s)
{
    return s == Severity::error ? "error" : s == Severity::warning ? "warning" : "note";
}

struct Report {
    std::span<const SourceName> files;
    bool quiet;
    std::map<int, SourceLines> sources;  // read when a diagnostic needs a line
    std::string out;
};

// The source line under a diagnostic, and a caret under its column.
void put_source_line(Report& r, const Diagnostic& d)
{
    // A trap's own text is the line as the assembler read it.
    std::string_view line = d.text;
    bool have = !line.empty();
    if (!have) {
        auto at = r.sources.find(d.file);
        if (at == r.sources.end())
            at = r.sources.try_emplace(d.file, r.files[d.file].path).first;
        have = at->second.get(d.line, line);
    }
    if (have || d.column > 0) {
        char gutter[32];
        std::snprintf(gutter, sizeof gutter, "%5lld | ", d.line);
        r.out += gutter;
        r.out += line;
        r.out += '\n';
    }
    if (d.column > 0)
        r.out += "      | " + caret_under(line, d.column) + "\n";
}

void put_note(Report& r, const Note& n)
{
    if (n.file < 0 || static_cast<std::size_t>(n.file) >= r.files.size())
        return;
    const std::string at = r.files[n.file].shown + ":" + std::to_string(n.line);
    if (!n.included.empty()) {
        r.out += n.included + ": note: included from " + at + "\n";
        return;
    }
    r.out += at + (n.column > 0 ? ":" + std::to_string(n.column) : "") + ": note: " + n.message + "\n";
}

void put_diagnostic(Report& r, const Diagnostic& d)
{
    const char* severity = severity_word(d.severity);
    if (d.file < 0 || static_cast<std::size_t>(d.file) >= r.files.size()) {
        r.out += "asm6801: " + std::string(severity) + ": " + d.message + "\n";
        return;
    }
    const SourceName& file = r.files[d.file];
    if (d.line == 0) {
        r.out += "asm6801: " + std::string(severity) + ": " + d.message + " " + file.shown + "\n";
        return;
    }
    std::string where = file.shown + ":" + std::to_string(d.line) + ":";
    if (d.column > 0)
        where += std::to_string(d.column) + ":";
    r.out += where + " " + severity + ": " + d.message;
    if (d.name != nullptr)
        r.out += std::string(" [-W") + d.name + "]";
    r.out += '\n';
    if (!r.quiet)
        put_source_line(r, d);
    if (!d.note.empty())
        r.out += where + " note: " + d.note + "\n";
    for (const Note& n : d.notes)
        put_note(r, n);
}

}  // namespace

void report(std::vector<Diagnostic> diagnostics, std::span<const SourceName> files, bool quiet)
{
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return file_order(a) != file_order(b) ? file_order(a) < file_order(b) : a.line < b.line;
    });
    Report r{files, quiet, {}, {}};
    for (const Diagnostic& d : diagnostics)
        put_diagnostic(r, d);
    if (!output::failing_now())
        std::fwrite(r.out.data(), 1, r.out.size(), stderr);
}

void report_failure(const std::string& message)
{
    const std::string line = "asm6801: error: " + message + "\n";
    if (!output::failing_now())
        std::fwrite(line.data(), 1, line.size(), stderr);
}
