// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/options.h"

#include <algorithm>
#include <sys/stat.h>

#include "frontend/args.h"
#include "frontend/defines.h"
#include "output/output.h"

namespace {

// Long options without a letter.
enum : int {
    MAP = 0x100,
    NOICE,
    XREF,
    DEPFILE,
    NO_EXTENSIONS,
    CYCLES,
    RANGE,
    FILL,
    CHECKSUM,
    PATCH,
    PATCH_BASE,
    PATCH_REPORT,
    EQU,
    FORMAT,
    COLUMNS,
    TABS,
    NO_LETTER = 0
};

// Every option once: how it is read, what it names and how --help tells it,
// in the order of --help.
struct OptionRow {
    char letter;            // NO_LETTER: a long option only
    LongOption word;        // word.name empty: a letter only
    Output output;          // the output whose file it names, or none
    std::string_view help;  // its lines in --help
};

// clang-format off
// letter     name       value  code   output           help
constexpr OptionRow option_rows[] = {
    {'m',       {"cpu",     true,  'm'},   Output::none,    "  -m, --cpu=CPU          68hc11 (the default) or hd6301\n"},
    {'o',       {"output",  true,  'o'},   Output::object,  "  -o, --output=OUT       object file (default: the first FILE's name with .s19)\n"},
    {'O',       {"format",  true,  'O'},   Output::none,    "  -O, --format=FORMAT    object format (default: from OUT's extension, else srec)\n"},
    {'l',       {"listing", true,  'l'},   Output::listing, "  -l, --listing=LISTING  write the listing to LISTING ('-': standard output)\n"},
    {NO_LETTER, {"map",     true,  MAP},   Output::map,     "      --map=FILE         write the symbols, by name and by value, to FILE\n"},
    {NO_LETTER, {"noice",   true,  NOICE}, Output::noice,   "      --noice=FILE       write the symbols and source lines as NoICE commands to FILE\n"},
    {NO_LETTER, {"xref",    true,  XREF},  Output::xref,    "      --xref=FILE        write each symbol's value, definition and references to FILE\n"},
    {'I',       {"",        true,  'I'},   Output::none,    "  -I DIR                 look for included files in DIR too, after the includer's own\n"},
    {'D',       {"",        true,  'D'},   Output::none,    "  -D NAME[=VALUE]        define NAME as VALUE (default 1) before the first FILE\n"},
    {NO_LETTER, {"no-extensions", false, NO_EXTENSIONS}, Output::none,
                                                            "      --no-extensions    only the language of asm68hc11 and asm6301: no include,\n"
                                                            "                         conditionals or macros, and their limits on names\n"},
    {NO_LETTER, {"depfile", true,  DEPFILE}, Output::depfile, "      --depfile=FILE     write a make rule of the object's sources to FILE\n"},
    {'M',       {"",        true,  'M'},   Output::none,    "  -MD                    the same, in the object's name with .d for its extension\n"},
    {NO_LETTER, {"equ",     true,  EQU},   Output::equ,     "      --equ=FILE         write the symbols as NAME equ $HHHH lines to FILE\n"},
    {NO_LETTER, {"range",   true,  RANGE}, Output::none,    "      --range=LOW-HIGH   the object holds exactly LOW to HIGH, gaps filled\n"},
    {NO_LETTER, {"fill",    true,  FILL},  Output::none,    "      --fill=BYTE        the gaps' value (default $FF)\n"},
    {NO_LETTER, {"checksum", true, CHECKSUM}, Output::none, "      --checksum=KIND@ADDR\n"
                                                            "                         put the range's checksum at ADDR: sum8, sum16,\n"
                                                            "                         sum16c or crc16 (CRC-16/CCITT-FALSE)\n"},
    {NO_LETTER, {"patch",   true,  PATCH}, Output::none,    "      --patch=STOCK      lay the program over the image STOCK\n"},
    {NO_LETTER, {"patch-base", true, PATCH_BASE}, Output::none,
                                                            "      --patch-base=ADDR  where a binary STOCK starts (default: it ends at $FFFF)\n"},
    {NO_LETTER, {"patch-report", true, PATCH_REPORT}, Output::patch_report,
                                                            "      --patch-report=FILE  write what the patch changed to FILE\n"},
    {'W',       {"",        true,  'W'},   Output::none,    "  -W error, -Werror      treat warnings as errors (-Wno-error: do not;\n"
                                                            "                         -Werror=NAME, -Wno-error=NAME: one of them)\n"
                                                            "  -Wno-traps             no warnings about lines that assemble but not as\n"
                                                            "                         they read (-Wno-NAME: one of them; see asm6801(1));\n"
                                                            "                         -Wall, -Wextra: all of them, the default\n"},
    {NO_LETTER, {"cycles",  true,  CYCLES}, Output::none,   "      --cycles=FILE:FIRST-LAST\n"
                                                            "                         after a clean run, print the cycles, bytes and\n"
                                                            "                         statements of FILE's lines FIRST to LAST\n"},
    {NO_LETTER, {"format-layout", false, FORMAT}, Output::none,
                                                            "      --format           print each FILE laid out in columns instead of assembling\n"},
    {'i',       {"",        false, 'i'},   Output::none,    "  -i                     with --format: rewrite each FILE in place\n"},
    {NO_LETTER, {"format-columns", true, COLUMNS}, Output::none,
                                                            "      --format-columns=M,O,C  the columns of mnemonic, operand and comment\n"
                                                            "                         (default 9,17,33)\n"},
    {NO_LETTER, {"format-tabs", false, TABS}, Output::none, "      --format-tabs      lay out with tabs (stops every 8 columns) and blanks\n"},
    {'q',       {"quiet",   false, 'q'},   Output::none,    "  -q, --quiet            do not show the source line under each diagnostic\n"},
    {'h',       {"help",    false, 'h'},   Output::none,    "  -h, --help             show this help and exit\n"},
    {'V',       {"version", false, 'V'},   Output::none,    "  -V, --version          show the version and exit\n"},
};
// clang-format on

constexpr std::size_t long_count = static_cast<std::size_t>(std::count_if(
    std::begin(option_rows), std::end(option_rows), [](const OptionRow& r) { return !r.word.name.empty(); }));

constexpr std::array<LongOption, long_count> long_options = [] {
    std::array<LongOption, long_count> words{};
    std::size_t n = 0;
    for (const OptionRow& r : option_rows)
        if (!r.word.name.empty())
            words[n++] = r.word;
    return words;
}();

// The letters as getopt takes them: "m:o:...", NUL-terminated.
constexpr auto short_options = [] {
    std::array<char, 2 * std::size(option_rows) + 1> letters{};
    std::size_t n = 0;
    for (const OptionRow& r : option_rows)
        if (r.letter != NO_LETTER) {
            letters[n++] = r.letter;
            if (r.word.takes_value)
                letters[n++] = ':';
        }
    return letters;
}();

// Each output named by exactly one option.
constexpr bool each_output_once()
{
    for (std::size_t o = 0; o < output_count; ++o)
        if (std::count_if(std::begin(option_rows), std::end(option_rows),
                          [o](const OptionRow& r) { return r.output == static_cast<Output>(o); }) != 1)
            return false;
    return true;
}
static_assert(each_output_once());

const OptionRow* row_of(int code)
{
    for (const OptionRow& r : option_rows)
        if (r.word.code == code)
            return &r;
    return nullptr;
}

// The option as a message names it: "-o", "--map".
std::string spelling(const OptionRow& r)
{
    return r.letter != NO_LETTER ? std::string{'-', r.letter} : "--" + std::string(r.word.name);
}

// clang-format off
// cpu       value
constexpr std::pair<std::string_view, engine::Cpu> cpus[] = {
    {"68hc11", engine::Cpu::hc11},
    {"hd6301", engine::Cpu::hd6301},
};
// clang-format on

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

// Whether two output names lead to one file, made already or not: the same
// base name in the same directory.
bool same_target(const std::string& a, const std::string& b)
{
    if (a == b || output::same_file(a, b))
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

// What reading the words found besides the options themselves. Every word
// is read, also after a problem, so that the object file named is known;
// the first problem is the one told.
struct Reading {
    Options& options;
    std::string& problem;
    Action action = Action::assemble;
    // -D words, read once all options are known (--no-extensions keeps
    // names to the bare programs' length).
    std::vector<std::string_view> defines = {};

    void note(std::string text)
    {
        if (problem.empty())
            problem = std::move(text);
    }
};

void read_cpu(Reading& r, std::string_view word)
{
    for (const auto& [name, cpu] : cpus)
        if (name == word) {
            r.options.cpu = cpu;
            return;
        }
    r.note("unknown CPU '" + std::string(word) + "' (choose 68hc11 or hd6301)");
}

void read_format(Reading& r, std::string_view word)
{
    r.options.format = format_named(word);
    if (r.options.format == nullptr)
        r.note("unknown format '" + std::string(word) + "' (choose " + format_names() + ")");
}

void read_warning(Reading& r, std::string_view word)
{
    if (!r.options.traps.set(word))
        r.note("unknown warning option '-W" + std::string(word) +
               "' (-Werror, -Wno-traps, or -Wno-NAME with a NAME of asm6801(1))");
}

// An output's file name, which an empty argument (an unset make variable)
// would silently drop.
void read_output(Reading& r, const OptionRow& row, std::string_view word)
{
    r.options.named(row.output) = word;
    if (word.empty())
        r.note("option '" + spelling(row) + "' needs a file name, not an empty one");
}

// FILE:FIRST-LAST, or FILE:LINE for one line; lines count from 1.
void read_cycles(Reading& r, std::string_view word)
{
    const std::size_t colon = word.rfind(':');
    const auto number = [](std::string_view digits, long& n) {
        n = 0;
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        for (const char c : digits)
            n = n * 10 + (c - '0');
        return n > 0;
    };
    CycleQuery& q = r.options.cycles;
    if (colon != std::string_view::npos && colon > 0) {
        const std::string_view lines = word.substr(colon + 1);
        const std::size_t dash = lines.find('-');
        q.file = word.substr(0, colon);
        if (number(lines.substr(0, dash), q.first) &&
            (dash == std::string_view::npos ? (q.last = q.first, true) : number(lines.substr(dash + 1), q.last)) &&
            q.first <= q.last)
            return;
    }
    r.note("option '--cycles' needs FILE:FIRST-LAST, as main.asm:10-24, not '" + std::string(word) + "'");
}

void read_rom(Reading& r, bool (*read)(std::string_view, RomOptions&, std::string&), std::string_view word)
{
    std::string problem;
    if (!read(word, r.options.rom, problem))
        r.note(problem);
}

void read_word(Reading& r, int code, const ArgReader& args)
{
    const OptionRow* row = row_of(code);
    if (row != nullptr && row->output != Output::none)
        return read_output(r, *row, args.value);
    switch (code) {
    case 1: r.options.sources.emplace_back(args.value); break;
    case 'm': read_cpu(r, args.value); break;
    case 'O': read_format(r, args.value); break;
    case 'W': read_warning(r, args.value); break;
    case CYCLES: read_cycles(r, args.value); break;
    case FORMAT: r.options.layout = true; break;
    case 'i': r.options.in_place = true; break;
    case TABS: r.options.columns.tabs = true; break;
    case COLUMNS:
        if (!read_columns(args.value, r.options.columns))
            r.note("option '--format-columns' needs M,O,C, each column above the one before, as 9,17,33, not '" +
                   std::string(args.value) + "'");
        break;
    case RANGE: read_rom(r, read_range, args.value); break;
    case FILL: read_rom(r, read_fill, args.value); break;
    case CHECKSUM: read_rom(r, read_checksum, args.value); break;
    case PATCH_BASE: read_rom(r, read_patch_base, args.value); break;
    case PATCH:
        r.options.rom.patch = args.value;
        if (args.value.empty())
            r.note("option '--patch' needs a file name, not an empty one");
        break;
    case 'q': r.options.quiet = true; break;
    case 'I': r.options.language.include_dirs.emplace_back(args.value); break;
    case 'D': r.defines.emplace_back(args.value); break;
    case 'M':
        if (args.value == "D")
            r.options.make_depfile = true;
        else
            r.note("unknown option '-M" + std::string(args.value) + "'");
        break;
    case NO_EXTENSIONS: r.options.language.extensions = false; break;
    case 'h':
    case 'V':
        if (r.action == Action::assemble)
            r.action = code == 'h' ? Action::help : Action::version;
        break;
    case ':': r.note("option '" + std::string(args.text) + "' needs an argument"); break;
    case '=': r.note("option '" + std::string(args.text) + "' takes no argument"); break;
    default: r.note("unknown option '" + std::string(args.text) + "'"); break;
    }
}

// Files come in order among the options.
// --format=FORMAT names the object format; --format alone, with no value,
// asks for the layout, under a word of its own for the reader.
char layout_word[] = "--format-layout";

void read_words(Reading& r, int argc, char** argv)
{
    std::vector<char*> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (char*& word : words) {
        if (std::string_view(word) == "--")
            break;
        if (std::string_view(word) == "--format")
            word = layout_word;
    }
    ArgReader args(words, std::string_view(short_options.data()), long_options);
    for (int code; (code = args.next()) != -1;)
        read_word(r, code, args);
}

void read_defines(Reading& r)
{
    const std::size_t name_max = r.options.language.name_max();
    for (std::string_view word : r.defines) {
        engine::Language::Define d;
        std::string problem;
        if (read_define(word, name_max, d, problem))
            r.options.language.defines.push_back(std::move(d));
        else
            r.note(problem);
    }
}

// gcc's name for -MD's rule: the object's, with .d for its extension.
std::string depfile_name(const std::string& object)
{
    const std::size_t slash = object.rfind('/');
    const std::size_t dot = object.rfind('.');
    const bool has_ext = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    return (has_ext ? object.substr(0, dot) : object) + ".d";
}

// A source cannot be an output too, nor be removed as a stale one.
void check_sources(Reading& r)
{
    Options& o = r.options;
    if (std::find(o.sources.begin(), o.sources.end(), "") != o.sources.end())
        r.note("a source file needs a name, not an empty one");
    if (o.named(Output::object).empty() && !o.sources.empty() && o.sources[0] != "-")
        o.named(Output::object) = default_output(o.sources[0]);
    if (o.make_depfile && o.named(Output::depfile).empty() && !o.named(Output::object).empty() &&
        o.named(Output::object) != "-")
        o.named(Output::depfile) = depfile_name(o.named(Output::object));
    for (const std::string& source : o.sources) {
        if (source == "-")
            continue;
        bool is_output = false;
        for (std::string& name : o.outputs)
            if (output::same_file(source, name)) {
                name.clear();
                is_output = true;
            }
        if (is_output)
            r.note("'" + source + "' is a source: it cannot be an output too");
    }
    for (const std::string& name : o.outputs)
        if (!o.rom.patch.empty() && (name == o.rom.patch || output::same_file(o.rom.patch, name)))
            r.note("'" + o.rom.patch + "' is the stock image: it cannot be an output too");
}

// Two outputs in one file would leave whichever was renamed last, and two
// on one standard stream would run into each other.
void check_collisions(Reading& r)
{
    const auto& outputs = r.options.outputs;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& a = outputs[i];
            const std::string& b = outputs[j];
            if (a.empty() || b.empty())
                continue;
            const int sa = output::stream_of(a);
            const int sb = output::stream_of(b);
            const bool files = sa < 0 && sb < 0;
            if (files ? !(output::shared(a) && output::shared(b)) && same_target(a, b) : sa == sb)
                r.note("'" + a + "' is named for two outputs");
        }
}

Action decide(Reading& r)
{
    Options& o = r.options;
    if (!r.problem.empty())
        return Action::usage_error;
    if (r.action != Action::assemble)
        return r.action;
    if (o.sources.empty()) {
        r.problem = "no input files";
        return Action::usage_error;
    }
    if (o.in_place && !o.layout) {
        r.problem = "-i goes with --format";
        return Action::usage_error;
    }
    if (o.layout) {
        const bool stdin_named = std::find(o.sources.begin(), o.sources.end(), "-") != o.sources.end();
        if (o.in_place && stdin_named) {
            r.problem = "standard input ('-') cannot be rewritten in place";
            return Action::usage_error;
        }
        return Action::format;
    }
    if (o.named(Output::object).empty()) {
        r.problem = "no object file name for standard input (give one with -o)";
        return Action::usage_error;
    }
    if (o.format == nullptr)
        o.format = &format_for(o.named(Output::object));
    if (!check_rom_options(o.rom, r.problem))
        return Action::usage_error;
    if (!o.named(Output::patch_report).empty() && o.rom.patch.empty()) {
        r.problem = "option '--patch-report' needs --patch=STOCK";
        return Action::usage_error;
    }
    if (!o.cycles.file.empty()) {
        for (std::size_t i = 0; i < o.sources.size() && o.cycles.source < 0; ++i)
            if (o.sources[i] == o.cycles.file || output::same_file(o.sources[i], o.cycles.file))
                o.cycles.source = static_cast<int>(i);
        if (o.cycles.source < 0) {
            r.problem = "'--cycles' names '" + o.cycles.file + "', which is no source of this run";
            return Action::usage_error;
        }
    }
    return Action::assemble;
}

}  // namespace

std::string help_text()
{
    std::string text = "Usage: asm6801 [OPTION]... FILE...\n"
                       "Assemble FILEs, in order, as one program for the 68HC11 or the HD6301.\n"
                       "\n";
    for (const OptionRow& r : option_rows)
        text += r.help;
    text += "\nFORMATs:\n";
    for (const Format& f : formats()) {
        std::string name(f.name);
        name.resize(12, ' ');
        text += "  " + name + std::string(f.summary) + "\n";
    }
    text += "Extensions: " + extension_names() +
            ".\n"
            "A FILE of '-' is standard input; an output named '-' is standard output.\n"
            "Exit status: 0 success, 1 errors, 2 usage error.\n";
    return text;
}

Action parse_options(int argc, char** argv, Options& options, std::string& problem)
{
    Reading reading{options, problem};
    read_words(reading, argc, argv);
    read_defines(reading);
    check_sources(reading);
    check_collisions(reading);
    return decide(reading);
}
