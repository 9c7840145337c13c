// SPDX-License-Identifier: GPL-3.0-or-later
// dis6801: from a ROM image back to a source that assembles to the same
// bytes at the same addresses.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "disasm/flow.h"
#include "disasm/guess.h"
#include "disasm/info.h"
#include "disasm/info_writer.h"
#include "disasm/input.h"
#include "disasm/names.h"
#include "disasm/options.h"
#include "disasm/output.h"
#include "disasm/read_image.h"
#include "disasm/source.h"
#include "output/files.h"
#include "output/output.h"
#include "output/streams.h"

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "dis6801: %s\n", message.c_str());
    return 1;
}

std::string image_name(const DisOptions& o) { return o.image == "-" ? std::string("standard input") : o.image; }

std::string title_of(const DisOptions& o, const Device& device)
{
    return "Disassembled by dis6801 from " + image_name(o) + " for the " + part_name(device);
}

// The info files, read and checked against the image and the part; their
// errors on standard error.
struct Told {
    Info info;
    const Device* device = nullptr;
    bool device_named = false;
};

void report(const DisOptions& o, std::vector<InfoError>& errors)
{
    std::stable_sort(errors.begin(), errors.end(), [](const InfoError& a, const InfoError& b) {
        return a.at.file != b.at.file ? a.at.file < b.at.file : a.at.line < b.at.line;
    });
    for (const InfoError& e : errors) {
        const std::string& file = o.infos[static_cast<std::size_t>(e.at.file)];
        std::fprintf(stderr, "%s:%ld: error: %s\n", file == "-" ? "standard input" : file.c_str(), e.at.line,
                     e.text.c_str());
    }
}

bool read_infos(DisOptions& o, const Image& image, Told& told)
{
    std::vector<InfoError> errors;
    for (std::size_t i = 0; i < o.infos.size(); ++i) {
        std::string text;
        std::string failure;
        if (!read_file(o.infos[i], text, failure)) {
            fail(failure);
            return false;
        }
        read_info(text, static_cast<int>(i), o.for_asm6801 ? 63 : 15, told.info, errors);
    }
    const std::string& part = !o.device.empty() ? o.device : told.info.device;
    if (!o.chip_given && !told.info.cpu.empty())
        o.chip = told.info.cpu == "68hc11" ? engine::Cpu::hc11 : engine::Cpu::hd6301;
    told.device = part.empty() ? &default_device(o.chip) : device_named(part);
    told.device_named = !part.empty();
    if (!part.empty() && !o.chip_given && told.info.cpu.empty())
        o.chip = told.device->cpu;
    if (told.device->cpu != o.chip) {
        const std::string text = "the " + part_name(*told.device) + " is no " + part_name(default_device(o.chip));
        if (o.device.empty())
            errors.push_back({told.info.device_at, text});
        else
            return report(o, errors), fail(text), false;
    }
    if (errors.empty())
        check_info(told.info, image, *told.device, errors);
    report(o, errors);
    return errors.empty();
}

bool write_info_file(const DisOptions& o, const Decisions& d)
{
    std::string failure;
    if (put_output(o.write_info, info_text(d, image_name(o)), failure))
        return true;
    fail(failure);
    return false;
}

int disassemble(DisOptions& o)
{
    std::string content;
    std::string failure;
    if (!read_file(o.image, content, failure))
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
    Told told;
    if (!read_infos(o, image, told))
        return 1;
    const Device& device = *told.device;
    std::vector<unsigned> entries = o.entries;
    entries.insert(entries.end(), told.info.entries.begin(), told.info.entries.end());
    Flow flow = follow(image, device, entries, {lay_out(told.info), told.info.inlines});
    const NameSources sources{symbols, told.info, !device.registers.empty()};
    guess_tables(image, device, flow, given_names(image, sources), o.tables);
    const Names names = assign_names(image, device, flow, sources);
    SourceOptions so{
        o.cycles,        title_of(o, device), o.strings, !flow.entered, o.for_asm6801 ? 0x7FFFFFFFL : FORWARD_BUDGET,
        &told.info.notes};
    std::vector<DataLine> decided;
    const std::string text = write_source(image, device, flow, names, so, &decided);
    if (!flow.entered)
        std::fprintf(stderr,
                     "dis6801: no entry point found in %s: all is data (-e or an info file's entry gives one)\n",
                     image_name(o).c_str());
    if (!o.write_info.empty() &&
        !write_info_file(o, {image, device, told.device_named, flow, names, told.info, entries, decided}))
        return 1;
    if (o.output.empty() || o.output == "-") {
        if (!output::write_all(1, text))
            return fail(std::string("can't write standard output: ") + std::strerror(errno));
        return 0;
    }
    if (!put_output(o.output, text, failure))
        return fail(failure);  // the output module names the file and the reason
    return 0;
}

int run(int argc, char** argv)
{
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

}  // namespace

// An allocation refused anywhere ends the run with a message, status 1.
int main(int argc, char** argv)
{
    output::hold_standard_streams();
    int status = 1;
    output::or_fail_now("dis6801", [&] { status = run(argc, argv); });
    return status;
}
