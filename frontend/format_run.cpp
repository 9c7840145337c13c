// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/format_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/report.h"
#include "output/files.h"
#include "output/output.h"

namespace {

bool printed(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size())
        return true;
    report_failure(std::string("can't write standard output: ") + std::strerror(errno));
    return false;
}

}  // namespace

bool format_sources(const Options& options)
{
    std::vector<output::File> files(options.in_place ? options.sources.size() : 0);
    std::vector<output::File*> placed;
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        const std::string& name = options.sources[i];
        std::string text;
        std::string failure;
        if (!(name == "-" ? read_descriptor(0, "standard input", text, failure) : read_file(name, text, failure))) {
            report_failure(failure);
            return false;
        }
        const std::string laid = layout_source(text, options.cpu, options.columns);
        if (!options.in_place) {
            if (!printed(laid))
                return false;
            continue;
        }
        if (!output::open(files[i], name, failure)) {
            report_failure(failure);
            return false;
        }
        output::write(files[i], laid);
        placed.push_back(&files[i]);
    }
    if (!options.in_place)
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::string failure;
    if (output::commit(placed, failure))
        return true;
    report_failure(failure);
    return false;
}
