// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/options.h"

#include <algorithm>
#include <sys/stat.h>

#include "frontend/args.h"
#include "output/output.h"

namespace {

// cpu       program
constexpr std::pair<std::string_view, const char*> cpus[] = {
    {"68hc11", "asm68hc11"},
    {"hd6301", "asm6301"},
};

std::string format_names()
{
    std::string names;
    const auto all = formats();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            names += i + 1 == all.size() ? " or " : ", ";
        names += all[i].name;
    }
    return names;
}

// The first source's name with its extension (if any) replaced by .s19.
std::string default_output(const std::string& source)
{
    const std::size_t slash = source.rfind('/');
    const std::size_t dot = source.rfind('.');
    const bool has_ext = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    return (has_ext ? source.substr(0, dot) : source) + ".s19";
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
}

// Whether two output names lead to one file, made already or not: the same
// base name in the same directory.
bool same_target(const std::string& a, const std::string& b)
{
    if (a == b || same_file(a, b))
        return true;
    const auto dir = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    };
    const auto base = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    struct stat da {};
    struct stat db {};
    return base(a) == base(b) && stat(dir(a).c_str(), &da) == 0 && stat(dir(b).c_str(), &db) == 0 &&
           da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

// Long options without a letter.
enum : int { MAP = 0x100, NOICE, XREF };

}  // namespace

std::string help_text()
{
    std::string text =
        "Usage: asm6801 [OPTION]... FILE...\n"
        "Assemble FILEs, in order, as one program for the 68HC11 or the HD6301.\n"
        "\n"
        "  -m, --cpu=CPU          68hc11 (the default) or hd6301\n"
        "  -o, --output=OUT       object file (default: the first FILE's name with .s19)\n"
        "  -O, --format=FORMAT    object format (default: from OUT's extension, else srec)\n"
        "  -l, --listing=LISTING  write the listing to LISTING ('-': standard output)\n"
        "      --map=FILE         write the symbols, by name and by value, to FILE\n"
        "      --noice=FILE       write the symbols as NoICE DEFINE commands to FILE\n"
        "      --xref=FILE        write each symbol's value, definition and references to FILE\n"
        "  -W error, -Werror      treat warnings as errors\n"
        "  -Wno-traps             no warnings about lines that assemble but not as\n"
        "                         they read (-Wno-NAME: one of them; see asm6801(1))\n"
        "  -q, --quiet            do not show the source line under each diagnostic\n"
        "  -h, --help             show this help and exit\n"
        "  -V, --version          show the version and exit\n"
        "\n"
        "FORMATs:\n";
    for (const Format& f : formats()) {
        std::string name(f.name);
        name.resize(12, ' ');
        text += "  " + name + std::string(f.summary) + "\n";
    }
    text +=
        "Extensions: .s19 .srec .mot (srec), .hex .ihx (ihex), .bin (binary).\n"
        "A FILE of '-' is standard input; an output named '-' is standard output.\n"
        "Exit status: 0 success, 1 errors, 2 usage error.\n";
    return text;
}

Action parse_options(int argc, char** argv, Options& options, std::string& problem)
{
    // name       value  code
    static constexpr LongOption long_options[] = {
        {"cpu",       true,  'm'},
        {"format",    true,  'O'},
        {"help",      false, 'h'},
        {"listing",   true,  'l'},
        {"map",       true,  MAP},
        {"noice",     true,  NOICE},
        {"output",    true,  'o'},
        {"quiet",     false, 'q'},
        {"version",   false, 'V'},
        {"xref",      true,  XREF},
    };
    // Every option is read, also after a problem, so that the object file
    // named is known; the first problem is the one told.
    auto note = [&problem](std::string text) {
        if (problem.empty())
            problem = std::move(text);
    };
    Action action = Action::assemble;
    std::string format;
    ArgReader args(std::span<char* const>(argv, static_cast<std::size_t>(argc)).subspan(argc > 0 ? 1 : 0),
                   "m:o:O:l:W:qhV", long_options);
    const std::string_view& value = args.value;
    int c;
    // An output's file name, which an empty argument (an unset make
    // variable) would silently drop.
    auto output_file = [&note, &value](std::string& name, const char* option) {
        name = value;
        if (name.empty())
            note("option '" + std::string(option) + "' needs a file name, not an empty one");
    };
    // Files come in order among the options.
    while ((c = args.next()) != -1) {
        const std::string word(value);
        switch (c) {
        case 1:
            options.sources.emplace_back(word);
            break;
        case 'm': {
            options.program = nullptr;
            for (const auto& [cpu, program] : cpus)
                if (cpu == word)
                    options.program = program;
            if (options.program == nullptr)
                note("unknown CPU '" + std::string(word) + "' (choose 68hc11 or hd6301)");
            break;
        }
        case 'o':
            output_file(options.output, "-o");
            break;
        case 'O':
            format = word;
            options.format = format_named(format);
            if (options.format == nullptr)
                note("unknown format '" + format + "' (choose " + format_names() + ")");
            break;
        case 'l':
            output_file(options.listing, "-l");
            break;
        case MAP:
            output_file(options.map, "--map");
            break;
        case NOICE:
            output_file(options.noice, "--noice");
            break;
        case XREF:
            output_file(options.xref, "--xref");
            break;
        case 'W':
            if (std::string_view(word) == "error")
                options.werror = true;
            else if (!options.traps.set(word))
                note("unknown warning option '-W" + std::string(word) +
                     "' (-Werror, -Wno-traps, or -Wno-NAME with a NAME of asm6801(1))");
            break;
        case 'q':
            options.quiet = true;
            break;
        case 'h':
            if (action == Action::assemble)
                action = Action::help;
            break;
        case 'V':
            if (action == Action::assemble)
                action = Action::version;
            break;
        case ':':
            note("option '" + std::string(args.text) + "' needs an argument");
            break;
        case '=':
            note("option '" + std::string(args.text) + "' takes no argument");
            break;
        default:
            note("unknown option '" + std::string(args.text) + "'");
            break;
        }
    }
    if (std::find(options.sources.begin(), options.sources.end(), "") != options.sources.end())
        note("a source file needs a name, not an empty one");
    if (options.output.empty() && !options.sources.empty() && options.sources[0] != "-")
        options.output = default_output(options.sources[0]);
    for (const std::string& source : options.sources) {
        if (source == "-")
            continue;
        const bool is_output = same_file(source, options.output);
        const bool is_map = same_file(source, options.map);
        const bool is_noice = same_file(source, options.noice);
        const bool is_xref = same_file(source, options.xref);
        const bool is_listing = same_file(source, options.listing);
        if (is_output || is_map || is_noice || is_listing || is_xref) {
            note("'" + source + "' is a source: it cannot be an output too");
            // nor be removed as a stale one
            if (is_output)
                options.output.clear();
            if (is_listing)
                options.listing.clear();
            if (is_map)
                options.map.clear();
            if (is_noice)
                options.noice.clear();
            if (is_xref)
                options.xref.clear();
        }
    }

    // Two outputs in one file would leave whichever was renamed last, and
    // two on one standard stream would run into each other.
    const std::string* outputs[] = {&options.output, &options.listing, &options.map, &options.noice, &options.xref};
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
            const std::string& a = *outputs[i];
            const std::string& b = *outputs[j];
            if (a.empty() || b.empty())
                continue;
            const int sa = output::stream_of(a);
            const int sb = output::stream_of(b);
            const bool files = sa < 0 && sb < 0;
            if (files ? !(output::shared(a) && output::shared(b)) && same_target(a, b) : sa == sb)
                note("'" + a + "' is named for two outputs");
        }

    if (!problem.empty())
        return Action::usage_error;
    if (action != Action::assemble)
        return action;
    if (options.sources.empty()) {
        problem = "no input files";
        return Action::usage_error;
    }
    if (options.output.empty()) {
        problem = "no object file name for standard input (give one with -o)";
        return Action::usage_error;
    }
    if (options.format == nullptr)
        options.format = &format_for(options.output);
    return Action::assemble;
}
