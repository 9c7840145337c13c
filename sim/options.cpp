// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/options.h"

#include <getopt.h>

#include "disasm/options.h"

namespace sim {

namespace {

enum : int {
    SYMBOLS = 0x100,
    CALL,
    SET,
    POKE,
    ROM,
    PUTCHAR,
    GETCHAR,
    EXIT,
    READ,
    IRQ_EVERY,
    MAX_CYCLES,
    DUMP,
    REGISTERS,
    TRACE,
};

// A count as --irq-every and --max-cycles take it: decimal, at most 10^15
// (some 16 years of a 2 MHz E clock), so that no sum of counts overflows.
bool parse_count(const std::string& text, std::uint64_t& into)
{
    if (text.empty() || text.size() > 16)
        return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    into = value;
    return value <= 1000000000000000ull;
}

// LOW-HIGH, two addresses, LOW not above HIGH.
bool parse_range(const std::string& text, Range& into)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos)
        return false;
    const long low = parse_address(text.substr(0, dash));
    const long high = parse_address(text.substr(dash + 1));
    if (low < 0 || high < low)
        return false;
    into = {static_cast<unsigned>(low), static_cast<unsigned>(high)};
    return true;
}

// ADDR=BYTE[,BYTE]...
bool parse_poke(const std::string& text, Poke& into)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    const long address = parse_address(text.substr(0, equals));
    if (address < 0)
        return false;
    into.address = static_cast<unsigned>(address);
    std::size_t at = equals + 1;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        const long byte = parse_address(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (byte < 0 || byte > 0xFF || into.bytes.size() >= 0x10000)
            return false;
        into.bytes.push_back(static_cast<std::uint8_t>(byte));
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
}

bool parse_set(const std::string& text, RegisterValue& into)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    into.name = text.substr(0, equals);
    const long value = parse_address(text.substr(equals + 1));
    if (value < 0)
        return false;
    into.value = static_cast<unsigned>(value);
    return true;
}

struct Parse {
    SimOptions& options;
    std::vector<std::string> images;
    SimAction action = SimAction::run;
    std::string problem;
    void note(std::string text)
    {
        if (problem.empty())
            problem = std::move(text);
    }
};

void take_port(Parse& p, const char* text, long& into)
{
    into = parse_address(text);
    if (into < 0)
        p.note("'" + std::string(text) + "' is no address from $0000 to $FFFF");
}

void take_value(Parse& p, int c, const char* text)
{
    SimOptions& o = p.options;
    const std::string arg(text);
    Range range{};
    Poke poke{};
    RegisterValue set{};
    bool ok = true;
    switch (c) {
    case SET: ok = parse_set(arg, set), o.sets.push_back(set); break;
    case POKE: ok = parse_poke(arg, poke), o.pokes.push_back(poke); break;
    case READ:
        ok = parse_poke(arg, poke) && poke.bytes.size() == 1;
        o.reads.push_back(poke);
        break;
    case ROM: ok = parse_range(arg, range), o.roms.push_back(range); break;
    case DUMP: ok = parse_range(arg, range), o.dumps.push_back(range); break;
    case IRQ_EVERY: ok = parse_count(arg, o.irq_every) && o.irq_every > 0; break;
    case MAX_CYCLES: ok = parse_count(arg, o.max_cycles); break;
    default: break;
    }
    static constexpr const char* shapes[] = {"REG=VALUE", "ADDR=BYTE[,BYTE]...",     "ADDR=BYTE",          "LOW-HIGH",
                                             "LOW-HIGH",  "a count from 1 to 10^15", "a count up to 10^15"};
    static constexpr int order[] = {SET, POKE, READ, ROM, DUMP, IRQ_EVERY, MAX_CYCLES};
    if (!ok)
        for (std::size_t i = 0; i < std::size(order); ++i)
            if (order[i] == c)
                p.note("'" + arg + "' is not " + shapes[i]);
}

void take_option(Parse& p, int c, char** argv)
{
    SimOptions& o = p.options;
    std::string problem;
    switch (c) {
    case 1: p.images.emplace_back(optarg); break;
    case 'm':
        if (!take_cpu(optarg, o.chip, problem))
            p.note(problem);
        break;
    case 'I':
        if (!take_format(optarg, o.format, problem))
            p.note(problem);
        break;
    case 'b':
        o.base = parse_address(optarg);
        if (o.base < 0)
            p.note("'" + std::string(optarg) + "' is no address from $0000 to $FFFF");
        break;
    case 'e':
    case CALL:
    case SYMBOLS:
        (c == 'e' ? o.entry : c == CALL ? o.call : o.symbols) = optarg;
        if (*optarg == '\0')
            p.note(std::string("option '") + argv[optind - 1] + "' needs a value, not an empty one");
        break;
    case PUTCHAR: take_port(p, optarg, o.putchar); break;
    case GETCHAR: take_port(p, optarg, o.getchar); break;
    case EXIT: take_port(p, optarg, o.exit); break;
    case SET:
    case POKE:
    case READ:
    case ROM:
    case DUMP:
    case IRQ_EVERY:
    case MAX_CYCLES: take_value(p, c, optarg); break;
    case REGISTERS: o.registers = true; break;
    case TRACE:
        o.trace = true;
        o.trace_file = optarg != nullptr ? optarg : "";
        break;
    case 'h': p.action = p.action == SimAction::run ? SimAction::help : p.action; break;
    case 'V': p.action = p.action == SimAction::run ? SimAction::version : p.action; break;
    case ':': p.note("option '" + std::string(argv[optind - 1]) + "' needs an argument"); break;
    default:
        if (optopt != 0)
            p.note("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        else
            p.note("unknown option '" + std::string(argv[optind - 1]) + "'");
        break;
    }
}

// The registers --set names, each within its width, y on the 68HC11 only.
bool check_sets(const SimOptions& o, std::string& problem)
{
    for (const RegisterValue& s : o.sets) {
        const bool narrow = s.name == "a" || s.name == "b" || s.name == "cc";
        const bool wide =
            s.name == "d" || s.name == "x" || s.name == "sp" || (s.name == "y" && o.chip == engine::Cpu::hc11);
        if (!narrow && !wide) {
            problem = "unknown register '" + s.name + "' (choose a, b, d, x, " +
                      (o.chip == engine::Cpu::hc11 ? "y, " : "") + "sp or cc)";
            return false;
        }
        if (narrow && s.value > 0xFF) {
            problem = "register " + s.name + " holds a byte: " + std::to_string(s.value) + " is too large";
            return false;
        }
    }
    return true;
}

bool check_files(SimOptions& o, const std::vector<std::string>& images, std::string& problem)
{
    if (images.size() != 1 || images[0].empty()) {
        problem = images.empty()      ? "no image file"
                  : images.size() > 1 ? "one image file only"
                                      : "an image file needs a name, not an empty one";
        return false;
    }
    o.image = images[0];
    if (o.image == "-" && (o.symbols == "-" || o.getchar >= 0)) {
        problem = o.symbols == "-" ? "standard input cannot hold both the image and the symbols"
                                   : "standard input cannot hold both the image and --getchar's bytes";
        return false;
    }
    if (o.format == ImageFormat::none)
        o.format = image_format_for(o.image);
    if (o.base >= 0 && o.format != ImageFormat::binary && o.format != ImageFormat::none) {
        problem = "-b is for a binary image only";
        return false;
    }
    if (!o.entry.empty() && !o.call.empty()) {
        problem = "-e and --call both say where to start: give one";
        return false;
    }
    return check_sets(o, problem);
}

}  // namespace

std::string sim_help_text()
{
    return "Usage: sim6801 [OPTION]... IMAGE\n"
           "Run IMAGE, or one routine of it, on a simulated 68HC11 or HD6301, counting\n"
           "every cycle.\n"
           "\n"
           "  -m, --cpu=CPU          68hc11 (the default) or hd6301\n"
           "  -I, --input-format=F   srec, ihex, binary, ascii-hex or tektronix (default:\n"
           "                         from IMAGE's extension, else from its content)\n"
           "  -b, --base=ADDR        where a binary image begins (default: it ends at $FFFF)\n"
           "      --symbols=FILE     names from an asm6801 --map or --noice file\n"
           "  -e, --entry=ADDR|NAME  start there (default: at the reset vector)\n"
           "      --call=ADDR|NAME   run the routine as jsr would, until it returns\n"
           "      --set=REG=VALUE    a register's value at the start (a b d x y sp cc)\n"
           "      --poke=ADDR=BYTE[,BYTE]...  bytes put in memory at the start\n"
           "      --rom=LOW-HIGH     a read-only range: a write there ends the run\n"
           "      --putchar=ADDR     a write there goes to standard output\n"
           "      --getchar=ADDR     a read there takes a byte of standard input ($FF at end)\n"
           "      --exit=ADDR        a write of V there ends the run with status V\n"
           "      --read=ADDR=BYTE   every read of ADDR gives BYTE\n"
           "      --irq-every=N      an IRQ every N cycles, pending until taken\n"
           "      --max-cycles=N     end the run after N cycles (default 1000000000)\n"
           "      --dump=LOW-HIGH    memory at the end, on standard error\n"
           "      --registers        the registers at the end, on standard error\n"
           "      --trace[=FILE]     one line per instruction (default: standard error)\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n"
           "\n"
           "ADDR, VALUE, BYTE: $HHHH, 0xHHHH or decimal. An IMAGE of '-' is standard input.\n"
           "Exit status: the --exit port's value; 0 at the return of --call, at stop, slp\n"
           "or a wai that nothing wakes; 1 a bad image or symbol file; 2 usage error;\n"
           "124 the cycle limit; 125 a write to ROM; 126 a failure of the simulator.\n";
}

SimAction parse_sim_options(int argc, char** argv, SimOptions& options, std::string& problem)
{
    static const option long_options[] = {
        {"cpu", required_argument, nullptr, 'm'},
        {"input-format", required_argument, nullptr, 'I'},
        {"base", required_argument, nullptr, 'b'},
        {"entry", required_argument, nullptr, 'e'},
        {"symbols", required_argument, nullptr, SYMBOLS},
        {"call", required_argument, nullptr, CALL},
        {"set", required_argument, nullptr, SET},
        {"poke", required_argument, nullptr, POKE},
        {"rom", required_argument, nullptr, ROM},
        {"putchar", required_argument, nullptr, PUTCHAR},
        {"getchar", required_argument, nullptr, GETCHAR},
        {"exit", required_argument, nullptr, EXIT},
        {"read", required_argument, nullptr, READ},
        {"irq-every", required_argument, nullptr, IRQ_EVERY},
        {"max-cycles", required_argument, nullptr, MAX_CYCLES},
        {"dump", required_argument, nullptr, DUMP},
        {"registers", no_argument, nullptr, REGISTERS},
        {"trace", optional_argument, nullptr, TRACE},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Parse p{options, {}, SimAction::run, {}};
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, "-:m:I:b:e:hV", long_options, nullptr)) != -1)
        take_option(p, c, argv);
    for (int i = optind; i < argc; ++i)
        p.images.emplace_back(argv[i]);
    problem = p.problem;
    if (!problem.empty())
        return SimAction::usage_error;
    if (p.action != SimAction::run)
        return p.action;
    return check_files(options, p.images, problem) ? SimAction::run : SimAction::usage_error;
}

}  // namespace sim
