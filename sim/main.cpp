// SPDX-License-Identifier: GPL-3.0-or-later
// sim6801: runs a 68HC11 or HD6301 image, or one routine of it, counting
// every cycle, for tests of firmware without the board.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "disasm/input.h"
#include "disasm/options.h"
#include "disasm/read_image.h"
#include "output/files.h"
#include "output/streams.h"
#include "sim/dispatch.h"
#include "sim/machine.h"
#include "sim/memory.h"
#include "sim/options.h"
#include "sim/run.h"
#include "sim/trace.h"

namespace {

using namespace sim;

// Statuses of the simulator's own, which a program should not use.
constexpr int STATUS_LIMIT = 124;
constexpr int STATUS_ROM = 125;
constexpr int STATUS_FAULT = 126;

int fail(const std::string& message)
{
    std::fprintf(stderr, "sim6801: %s\n", message.c_str());
    return 1;
}

// An address, or a name from the symbols; -1 for neither.
long resolve(const std::string& text, const std::vector<Symbol>& symbols)
{
    const long address = parse_address(text);
    if (address >= 0)
        return address;
    for (const Symbol& s : symbols)
        if (s.name == text)
            return static_cast<long>(s.value & 0xFFFF);
    return -1;
}

bool load_memory(const SimOptions& o, std::string& failure)
{
    std::string content;
    if (!read_file(o.image, content, failure))
        return false;
    ImageFormat format = o.format == ImageFormat::none ? image_format_of(content) : o.format;
    if (o.base >= 0 && format != ImageFormat::binary) {
        failure = "-b is for a binary image only";
        return false;
    }
    Image image;
    if (!read_image(o.image, content, format, o.base, image, failure))
        return false;
    for (unsigned a = 0; a < 0x10000; ++a)
        M.mem[a] = image.has(a) ? image.at(a) : 0;
    for (const Poke& p : o.pokes)
        for (std::size_t i = 0; i < p.bytes.size(); ++i)
            M.mem[(p.address + i) & 0xFFFF] = p.bytes[i];
    return true;
}

void set_registers(const SimOptions& o)
{
    for (const RegisterValue& s : o.sets) {
        const auto v16 = static_cast<std::uint16_t>(s.value);
        const auto v8 = static_cast<std::uint8_t>(s.value);
        if (s.name == "a")
            M.r.a = v8;
        else if (s.name == "b")
            M.r.b = v8;
        else if (s.name == "d")
            set_d(v16);
        else if (s.name == "x")
            M.r.x = v16;
        else if (s.name == "y")
            M.r.y = v16;
        else if (s.name == "sp")
            M.r.sp = v16;
        else
            set_cc_bits(M.chip == engine::Cpu::hd6301 ? static_cast<std::uint8_t>(v8 | 0xC0) : v8);
    }
}

bool sets(const SimOptions& o, const char* name)
{
    for (const RegisterValue& s : o.sets)
        if (s.name == name)
            return true;
    return false;
}

void mark_ports(const SimOptions& o)
{
    for (const Range& r : o.roms)
        mark(r.low, r.high, AT_ROM);
    if (o.putchar >= 0)
        mark(static_cast<unsigned>(o.putchar), static_cast<unsigned>(o.putchar), AT_PUTCHAR);
    if (o.exit >= 0)
        mark(static_cast<unsigned>(o.exit), static_cast<unsigned>(o.exit), AT_EXIT);
    for (const Poke& r : o.reads) {
        M.fixed[r.address] = r.bytes[0];
        mark(r.address, r.address, AT_FIXED);
    }
    if (o.getchar >= 0)
        mark(static_cast<unsigned>(o.getchar), static_cast<unsigned>(o.getchar), AT_GETCHAR);
}

// Where the run starts: -e, --call (pushing its return as jsr would), or
// the reset vector.
bool place_start(const SimOptions& o, const std::vector<Symbol>& symbols, std::string& failure)
{
    const std::string& where = o.call.empty() ? o.entry : o.call;
    if (where.empty()) {
        M.r.pc = static_cast<std::uint16_t>(M.mem[0xFFFE] << 8 | M.mem[0xFFFF]);
        return true;
    }
    const long start = resolve(where, symbols);
    if (start < 0) {
        failure = "'" + where + "' is no address and no name" +
                  (o.symbols.empty() ? std::string(" (no --symbols file)") : " in " + o.symbols);
        return false;
    }
    M.r.pc = static_cast<std::uint16_t>(start);
    if (!o.call.empty()) {
        if (!sets(o, "sp"))
            M.r.sp = 0x00FF;
        M.calling = true;
        M.return_pc = 0x0000;
        M.return_sp = M.r.sp;
        push16(M.return_pc);
    }
    return true;
}

// The end: the reason on standard error unless the program chose it, the
// registers and dumps asked for, and the status.
int finish(const SimOptions& o)
{
    const bool flushed = flush_output();
    char where[128];
    switch (M.stop) {
    case STOP_HALT: std::snprintf(where, sizeof where, "%s at $%04X", M.halt_reason, M.insn_pc); break;
    case STOP_LIMIT: std::snprintf(where, sizeof where, "cycle limit reached at $%04X", M.r.pc); break;
    case STOP_ROM:
        std::snprintf(where, sizeof where, "write of $%02X to ROM at $%04X by the %s at $%04X", M.rom_value,
                      M.rom_address, M.rom_by_irq ? "IRQ entry before the instruction" : "instruction", M.insn_pc);
        break;
    case STOP_IO_ERROR:
    default: std::snprintf(where, sizeof where, "can't write standard output: %s", std::strerror(errno)); break;
    }
    if (!flushed)
        M.stop = STOP_IO_ERROR;
    if (M.stop != STOP_EXIT && M.stop != STOP_RETURN)
        std::fprintf(stderr, "sim6801: %s\n", where);
    if (o.registers)
        std::fprintf(stderr, "%s\n", registers_text().c_str());
    for (const Range& r : o.dumps)
        std::fputs(dump_text(r.low, r.high).c_str(), stderr);
    switch (M.stop) {
    case STOP_EXIT: return M.exit_status;
    case STOP_LIMIT: return STATUS_LIMIT;
    case STOP_ROM: return STATUS_ROM;
    case STOP_IO_ERROR: return STATUS_FAULT;
    default: return 0;
    }
}

int simulate(const SimOptions& o)
{
    std::vector<Symbol> symbols;
    if (!load_symbols("sim6801", o.symbols, symbols))
        return 1;
    std::string failure;
    if (!load_memory(o, failure))
        return fail(failure);
    M.chip = o.chip;
    M.max_cycles = o.max_cycles;
    M.irq_every = o.irq_every;
    const char* missing = nullptr;
    if (!build_dispatch(o.chip, missing)) {
        std::fprintf(stderr, "sim6801: no handler for %s\n", missing);
        return STATUS_FAULT;
    }
    set_registers(o);
    if (!place_start(o, symbols, failure))
        return fail(failure);
    mark_ports(o);
    std::FILE* trace = nullptr;
    if (o.trace) {
        trace = o.trace_file.empty() || o.trace_file == "-" ? stderr : std::fopen(o.trace_file.c_str(), "w");
        if (trace == nullptr)
            return fail("can't write " + o.trace_file + ": " + std::strerror(errno));
        start_trace(trace, symbols);
    }
    run(trace != nullptr ? trace_line : nullptr);
    if (trace != nullptr &&
        (std::fflush(trace) != 0 || std::ferror(trace) != 0 || (trace != stderr && std::fclose(trace) != 0))) {
        fail("can't write the trace: " + std::string(std::strerror(errno)));
        return STATUS_FAULT;
    }
    return finish(o);
}

}  // namespace

int main(int argc, char** argv)
{
    output::hold_standard_streams();
    SimOptions options;
    std::string problem;
    switch (parse_sim_options(argc, argv, options, problem)) {
    case SimAction::help: std::fputs(sim_help_text().c_str(), stdout); return std::fflush(stdout) == 0 ? 0 : 1;
    case SimAction::version: std::printf("sim6801 %s\n", SIM6801_VERSION); return std::fflush(stdout) == 0 ? 0 : 1;
    case SimAction::usage_error:
        std::fprintf(stderr, "sim6801: %s\nTry 'sim6801 --help' for more information.\n", problem.c_str());
        return 2;
    case SimAction::run: break;
    }
    return simulate(options);
}
