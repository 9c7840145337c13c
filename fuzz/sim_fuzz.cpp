// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the simulator, in-process:
//   sim-fuzz FILE...
// A FILE's first byte chooses the CPU (bit 0: 0 68HC11, 1 HD6301), an IRQ
// every 97 cycles (bit 1), a trace to /dev/null (bit 2) and a ROM from
// $8000 up (bit 3); the rest is an image that ends at $FFFF, the vectors
// last, every other byte 0. The run is bounded by a cycle limit and must
// end: within the limit and one instruction and interrupt more, with a
// reason, and with every register of its width. A broken rule aborts, as a
// crash; the sanitizers see every access to memory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/persistent.h"
#include "sim/dispatch.h"
#include "sim/machine.h"
#include "sim/memory.h"
#include "sim/run.h"
#include "sim/trace.h"

namespace {

using namespace sim;

constexpr std::uint64_t LIMIT = 20000;
// The longest instruction (idiv, fdiv) and an interrupt after it.
constexpr std::uint64_t SLACK = 41 + 14;

[[noreturn]] void broken(const char* rule)
{
    std::fprintf(stderr, "sim-fuzz: broken rule: %s\n", rule);
    std::abort();
}

void run_one(const std::string& input)
{
    static const Machine fresh;
    static std::FILE* null = std::fopen("/dev/null", "w");
    M = fresh;
    const unsigned flags = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    M.chip = (flags & 1) != 0 ? engine::Cpu::hd6301 : engine::Cpu::hc11;
    const char* missing = nullptr;
    if (!build_dispatch(M.chip, missing))
        broken("every form has a handler");
    const std::size_t size = input.empty() ? 0 : std::min<std::size_t>(input.size() - 1, 0x10000);
    for (std::size_t i = 0; i < size; ++i)
        M.mem[0x10000 - size + i] = static_cast<std::uint8_t>(input[1 + i]);
    M.irq_every = (flags & 2) != 0 ? 97 : 0;
    M.max_cycles = LIMIT;
    if ((flags & 8) != 0)
        mark(0x8000, 0xFFFF, AT_ROM);
    M.r.pc = static_cast<std::uint16_t>(M.mem[0xFFFE] << 8 | M.mem[0xFFFF]);
    if ((flags & 4) != 0 && null != nullptr) {
        start_trace(null, {});
        run(trace_line);
    } else {
        run(nullptr);
    }
    if (M.stop == RUNNING)
        broken("a run ends with a reason");
    if (M.cycles > LIMIT + SLACK)
        broken("a run ends within its cycle limit");
    if (M.stop == STOP_LIMIT && M.cycles < LIMIT)
        broken("the limit ends a run only once reached");
    if (M.chip == engine::Cpu::hd6301 && (cc() & 0xC0) != 0xC0)
        broken("the HD6301's CC holds 1s in its top bits");
}

}  // namespace

int main(int argc, char** argv) { return fuzz::persistent_main(argc, argv, "sim-fuzz", run_one); }
