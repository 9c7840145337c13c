// SPDX-License-Identifier: GPL-3.0-or-later
// dis6801: from a ROM image back to a source that assembles to the same
// bytes at the same addresses.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "disasm/flow.h"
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

// No image of 64 KiB, nor a symbol file of its names, comes near this in
// any format; a larger input is refused before it fills the memory.
constexpr std::size_t INPUT_LIMIT = 64u << 20;

std::string too_large(const std::string& name)
{
    return (name == "-" ? std::string("standard input") : name) + " is larger than 64 MiB: no image or symbol file";
}

// The whole of a file or of standard input; false, with "can't read ...",
// when that fails.
bool read_input(const std::string& name, std::string& content, std::string& failure)
{
    if (name != "-") {
        struct stat st {};
        if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > INPUT_LIMIT) {
            failure = too_large(name);
            return false;
        }
        return read_file(name, content, failure);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = std::string("can't read standard input: ") + std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > INPUT_LIMIT) {
            failure = too_large(name);
            return false;
        }
    }
}

// The symbol file's names; its warnings on standard error.
bool load_symbols(const std::string& path, std::vector<Symbol>& symbols)
{
    if (path.empty())
        return true;
    std::string text;
    std::string failure;
    if (!read_input(path, text, failure)) {
        fail(failure);
        return false;
    }
    std::vector<std::string> warnings;
    const long bad = read_symbols(text, symbols, warnings, failure);
    for (const std::string& w : warnings) {
        const std::size_t colon = w.find(':');
        std::fprintf(stderr, "%s:%s: warning:%s\n", path.c_str(), w.substr(0, colon).c_str(),
                     w.substr(colon + 1).c_str());
    }
    if (bad != 0)
        std::fprintf(stderr, "%s:%ld: error: %s\n", path.c_str(), bad, failure.c_str());
    return bad == 0;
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
    if (!load_symbols(o.symbols, symbols))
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
