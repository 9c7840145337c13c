// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/options.h"

#include <getopt.h>

#include "devices/devices.h"
#include "output/output.h"

namespace {

enum : int { SYMBOLS = 0x100, INFO, WRITE_INFO, DEVICE, NO_GUESS, FOR };

}  // namespace

bool take_cpu(const char* name, engine::Cpu& chip, std::string& problem)
{
    if (std::string_view(name) != "68hc11" && std::string_view(name) != "hd6301") {
        problem = "unknown CPU '" + std::string(name) + "' (choose 68hc11 or hd6301)";
        return false;
    }
    chip = name[0] == '6' ? engine::Cpu::hc11 : engine::Cpu::hd6301;
    return true;
}

bool take_format(const char* name, ImageFormat& format, std::string& problem)
{
    format = image_format_named(name);
    if (format == ImageFormat::none)
        problem =
            "unknown image format '" + std::string(name) + "' (choose srec, ihex, binary, ascii-hex or tektronix)";
    return format != ImageFormat::none;
}

std::string dis_help_text()
{
    return "Usage: dis6801 [OPTION]... IMAGE\n"
           "Disassemble IMAGE into a source that asm68hc11, asm6301 and asm6801 assemble\n"
           "back to exactly its bytes.\n"
           "\n"
           "  -m, --cpu=CPU          68hc11 (the default) or hd6301\n"
           "  -I, --input-format=F   srec, ihex, binary, ascii-hex or tektronix (default:\n"
           "                         from IMAGE's extension, else from its content)\n"
           "  -b, --base=ADDR        where a binary image begins (default: it ends at $FFFF)\n"
           "  -e, --entry=ADDR       an entry point of code, besides the vectors (repeatable)\n"
           "      --symbols=FILE     names from an asm6801 --map or --noice file\n"
           "      --info=FILE        what is code, data, names and comments (repeatable;\n"
           "                         see dis6801(1))\n"
           "      --write-info=FILE  write what dis6801 decided as an info file to edit\n"
           "      --device=PART      the part's registers by name and its vectors: 68hc11a1,\n"
           "                         68hc11a8, 68hc11e1, 68hc11e9, 68hc11f1, hd6301v1,\n"
           "                         hd6301x0, hd6303r or hd6303x\n"
           "      --no-guess=NAME    no address tables (tables) or strings (strings) in data\n"
           "      --for=asm6801      every name by name, and names up to 63 characters: a\n"
           "                         source for asm6801 only\n"
           "  -c, --cycles           the cycle counts in the comments\n"
           "  -o, --output=OUT       write the source to OUT ('-': standard output, the default)\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n"
           "\n"
           "ADDR: $HHHH, 0xHHHH or decimal. An IMAGE of '-' is standard input.\n"
           "Exit status: 0 success, 1 a bad image or symbol file, 2 usage error.\n";
}

namespace {

// What the command line says so far.
struct Parse {
    DisOptions& options;
    std::vector<std::string> images;
    DisAction action = DisAction::run;
    std::string problem;  // the first one
    void note(std::string text)
    {
        if (problem.empty())
            problem = std::move(text);
    }
};

void take_address(Parse& p, const char* text, long& into)
{
    into = parse_address(text);
    if (into < 0)
        p.note("'" + std::string(text) + "' is no address from $0000 to $FFFF");
}

void take_option(Parse& p, int c, char** argv)
{
    DisOptions& o = p.options;
    std::string problem;
    long entry = 0;
    switch (c) {
    case 1: p.images.emplace_back(optarg); break;
    case 'm':
        if (take_cpu(optarg, o.chip, problem))
            o.chip_given = true;
        else
            p.note(problem);
        break;
    case 'I':
        if (!take_format(optarg, o.format, problem))
            p.note(problem);
        break;
    case 'b': take_address(p, optarg, o.base); break;
    case 'e':
        take_address(p, optarg, entry);
        if (entry >= 0)
            o.entries.push_back(static_cast<unsigned>(entry));
        break;
    case SYMBOLS:
    case 'o':
        (c == 'o' ? o.output : o.symbols) = optarg;
        if (*optarg == '\0')
            p.note(std::string("option '") + (c == 'o' ? "-o" : "--symbols") + "' needs a file name, not an empty one");
        break;
    case 'c': o.cycles = true; break;
    case INFO:
    case WRITE_INFO:
        if (*optarg == '\0')
            p.note(std::string("option '--") + (c == INFO ? "info" : "write-info") +
                   "' needs a file name, not an empty one");
        else if (c == INFO)
            o.infos.emplace_back(optarg);
        else
            o.write_info = optarg;
        break;
    case DEVICE:
        o.device = optarg;
        if (device_named(optarg) == nullptr)
            p.note("unknown device '" + std::string(optarg) + "' (see dis6801 --help)");
        break;
    case NO_GUESS:
        if (std::string_view(optarg) == "tables" || std::string_view(optarg) == "strings")
            (optarg[0] == 't' ? o.tables : o.strings) = false;
        else
            p.note("unknown guess '" + std::string(optarg) + "' (choose tables or strings)");
        break;
    case FOR:
        if (std::string_view(optarg) == "asm6801")
            o.for_asm6801 = true;
        else
            p.note("unknown assembler '" + std::string(optarg) + "' for --for (asm6801 is the one)");
        break;
    case 'h': p.action = p.action == DisAction::run ? DisAction::help : p.action; break;
    case 'V': p.action = p.action == DisAction::run ? DisAction::version : p.action; break;
    case ':': p.note("option '" + std::string(argv[optind - 1]) + "' needs an argument"); break;
    default:
        if (optopt != 0)
            p.note("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        else
            p.note("unknown option '" + std::string(argv[optind - 1]) + "'");
        break;
    }
}

// The image named once; no input that is the output too.
bool check_files(DisOptions& o, const std::vector<std::string>& images, std::string& problem)
{
    if (images.size() != 1 || images[0].empty()) {
        problem = images.empty()      ? "no image file"
                  : images.size() > 1 ? "one image file only"
                                      : "an image file needs a name, not an empty one";
        return false;
    }
    o.image = images[0];
    // An input written over would be lost with the run's output unwritten.
    std::vector<const std::string*> inputs = {&o.image, &o.symbols};
    for (const std::string& info : o.infos)
        inputs.push_back(&info);
    int from_stdin = 0;
    for (const std::string* input : inputs) {
        from_stdin += *input == "-";
        for (const std::string* output : {&o.output, &o.write_info})
            if (!input->empty() && !output->empty() && *output != "-" &&
                (*input == *output || output::same_file(*input, *output))) {
                problem = "'" + *input + "' is an input: it cannot be the output too";
                return false;
            }
    }
    if (from_stdin > 1) {
        problem = o.image == "-" && o.symbols == "-" ? "standard input cannot hold both the image and the symbols"
                                                     : "standard input can hold one input only";
        return false;
    }
    const bool both_out = o.write_info == "-" && (o.output.empty() || o.output == "-");
    if (!o.write_info.empty() && (both_out || o.write_info == o.output || output::same_file(o.write_info, o.output))) {
        problem = "the source and the info file cannot both go to '" + o.write_info + "'";
        return false;
    }
    if (o.format == ImageFormat::none)
        o.format = image_format_for(o.image);
    if (o.base >= 0 && o.format != ImageFormat::binary && o.format != ImageFormat::none) {
        problem = "-b is for a binary image only";
        return false;
    }
    return true;
}

}  // namespace

DisAction parse_dis_options(int argc, char** argv, DisOptions& options, std::string& problem)
{
    static const option long_options[] = {
        {"cpu", required_argument, nullptr, 'm'},
        {"input-format", required_argument, nullptr, 'I'},
        {"base", required_argument, nullptr, 'b'},
        {"entry", required_argument, nullptr, 'e'},
        {"symbols", required_argument, nullptr, SYMBOLS},
        {"cycles", no_argument, nullptr, 'c'},
        {"info", required_argument, nullptr, INFO},
        {"write-info", required_argument, nullptr, WRITE_INFO},
        {"device", required_argument, nullptr, DEVICE},
        {"no-guess", required_argument, nullptr, NO_GUESS},
        {"for", required_argument, nullptr, FOR},
        {"output", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Parse p{options, {}, DisAction::run, {}};
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, "-:m:I:b:e:co:hV", long_options, nullptr)) != -1)
        take_option(p, c, argv);
    for (int i = optind; i < argc; ++i)
        p.images.emplace_back(argv[i]);
    problem = p.problem;
    if (!problem.empty())
        return DisAction::usage_error;
    if (p.action != DisAction::run)
        return p.action;
    return check_files(options, p.images, problem) ? DisAction::run : DisAction::usage_error;
}
