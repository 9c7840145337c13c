// SPDX-License-Identifier: GPL-3.0-or-later
// dis6801: from a ROM image back to a source that assembles to the same
// bytes at the same addresses.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "disasm/flow.h"
#include "disasm/input.h"
#include "disasm/names.h"
#include "disasm/options.h"
#include "disasm/output.h"
#include "disasm/read_image.h"
#include "disasm/source.h"
#include "frontend/files.h"
#include "output/output.h"
#include "output/streams.h"

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "dis6801: %s\n", message.c_str());
    return 1;
}

std::string title_of(const DisOptions& o)
{
    return "Disassembled by dis6801 from " + (o.image == "-" ? std::string("standard input") : o.image) + " for the " +
           description(o.chip).name;
}

int disassemble(DisOptions& o)
{
    std::string content;
    std::string failure;
    if (!read_input(o.image, content, failure))
        return fail(failure);
    if (o.format == ImageFormat::none)
        o.format = image_format_of(content);
    if (o.base >= 0 && o.format != ImageFormat::binary) {
        std::fprintf(stderr, "dis6801: -b is for a binary image only\nTry 'dis6801 --help' for more information.\n");
        return 2;
    }
    std::vector<Symbol> symbols;
    if (!load_symbols("dis6801", o.symbols, symbols))
        return 1;
    Image image;
    if (!read_image(o.image, content, o.format, o.base, image, failure))
        return fail(failure);
    const Flow flow = follow(image, o.chip, o.entries);
    const Names names = assign_names(image, o.chip, flow, symbols);
    const std::string text = write_source(image, o.chip, flow, names, {o.cycles, title_of(o)});
    if (o.output.empty()) {
        if (!output::write_all(1, text))
            return fail(std::string("can't write standard output: ") + std::strerror(errno));
        return 0;
    }
    if (!put_output(o.output, text, failure))
        return fail(failure);  // the output module names the file and the reason
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    output::hold_standard_streams();
    DisOptions options;
    std::string problem;
    switch (parse_dis_options(argc, argv, options, problem)) {
    case DisAction::help: std::fputs(dis_help_text().c_str(), stdout); return std::fflush(stdout) == 0 ? 0 : 1;
    case DisAction::version: std::printf("dis6801 %s\n", DIS6801_VERSION); return std::fflush(stdout) == 0 ? 0 : 1;
    case DisAction::usage_error:
        std::fprintf(stderr, "dis6801: %s\nTry 'dis6801 --help' for more information.\n", problem.c_str());
        return 2;
    case DisAction::run: break;
    }
    return disassemble(options);
}
