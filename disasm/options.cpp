// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/options.h"

#include <getopt.h>
#include <sys/stat.h>

namespace {

enum : int { SYMBOLS = 0x100 };

bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
}

}  // namespace

long parse_address(const std::string& text)
{
    std::string digits = text;
    int base = 10;
    if (!digits.empty() && digits[0] == '$')
        digits.erase(0, 1), base = 16;
    else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2), base = 16;
    if (digits.empty() || digits.size() > 8)
        return -1;
    long value = 0;
    for (const char c : digits) {
        const int d = c >= '0' && c <= '9' ? c - '0'
                      : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return -1;
        value = value * base + d;
    }
    return value > 0xFFFF ? -1 : value;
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
           "  -c, --cycles           the cycle counts in the comments\n"
           "  -o, --output=OUT       write the source to OUT ('-': standard output, the default)\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n"
           "\n"
           "ADDR: $HHHH, 0xHHHH or decimal. An IMAGE of '-' is standard input.\n"
           "Exit status: 0 success, 1 a bad image or symbol file, 2 usage error.\n";
}

DisAction parse_dis_options(int argc, char** argv, DisOptions& options, std::string& problem)
{
    static const option long_options[] = {
        {"cpu", required_argument, nullptr, 'm'},    {"input-format", required_argument, nullptr, 'I'},
        {"base", required_argument, nullptr, 'b'},   {"entry", required_argument, nullptr, 'e'},
        {"symbols", required_argument, nullptr, SYMBOLS},
        {"cycles", no_argument, nullptr, 'c'},       {"output", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},         {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    auto note = [&problem](std::string text) {
        if (problem.empty())
            problem = std::move(text);
    };
    DisAction action = DisAction::run;
    std::vector<std::string> images;
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, "-:m:I:b:e:co:hV", long_options, nullptr)) != -1) {
        switch (c) {
        case 1: images.emplace_back(optarg); break;
        case 'm':
            if (std::string_view(optarg) == "68hc11")
                options.chip = Chip::hc11;
            else if (std::string_view(optarg) == "hd6301")
                options.chip = Chip::hd6301;
            else
                note("unknown CPU '" + std::string(optarg) + "' (choose 68hc11 or hd6301)");
            break;
        case 'I':
            options.format = image_format_named(optarg);
            if (options.format == ImageFormat::none)
                note("unknown image format '" + std::string(optarg) +
                     "' (choose srec, ihex, binary, ascii-hex or tektronix)");
            break;
        case 'b':
            options.base = parse_address(optarg);
            if (options.base < 0)
                note("'" + std::string(optarg) + "' is no address from $0000 to $FFFF");
            break;
        case 'e': {
            const long e = parse_address(optarg);
            if (e < 0)
                note("'" + std::string(optarg) + "' is no address from $0000 to $FFFF");
            else
                options.entries.push_back(static_cast<unsigned>(e));
            break;
        }
        case SYMBOLS:
            options.symbols = optarg;
            if (options.symbols.empty())
                note("option '--symbols' needs a file name, not an empty one");
            break;
        case 'c': options.cycles = true; break;
        case 'o':
            options.output = optarg;
            if (options.output.empty())
                note("option '-o' needs a file name, not an empty one");
            break;
        case 'h': action = action == DisAction::run ? DisAction::help : action; break;
        case 'V': action = action == DisAction::run ? DisAction::version : action; break;
        case ':': note("option '" + std::string(argv[optind - 1]) + "' needs an argument"); break;
        default:
            if (optopt != 0)
                note("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
            else
                note("unknown option '" + std::string(argv[optind - 1]) + "'");
            break;
        }
    }
    for (int i = optind; i < argc; ++i)
        images.emplace_back(argv[i]);
    if (!problem.empty())
        return DisAction::usage_error;
    if (action != DisAction::run)
        return action;
    if (images.size() != 1) {
        problem = images.empty() ? "no image file" : "one image file only";
        return DisAction::usage_error;
    }
    options.image = images[0];
    if (options.image.empty()) {
        problem = "an image file needs a name, not an empty one";
        return DisAction::usage_error;
    }
    // An input written over would be lost with the run's output unwritten.
    for (const std::string* input : {&options.image, &options.symbols})
        if (!input->empty() && !options.output.empty() && (*input == options.output || same_file(*input, options.output))) {
            problem = "'" + *input + "' is an input: it cannot be the output too";
            return DisAction::usage_error;
        }
    if (options.image == "-" && options.symbols == "-") {
        problem = "standard input cannot hold both the image and the symbols";
        return DisAction::usage_error;
    }
    if (options.format == ImageFormat::none)
        options.format = image_format_for(options.image);
    if (options.base >= 0 && options.format != ImageFormat::binary && options.format != ImageFormat::none) {
        problem = "-b is for a binary image only";
        return DisAction::usage_error;
    }
    return DisAction::run;
}
