// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's entry: the copy of the core of the CPU asked for runs; the
// other's state, left by an earlier run, is freed, so that only the last
// assembly holds memory.
#include "core/engine.h"

#include "core/engine_bind.h"

namespace engine {

namespace {

// A sink that starts an assembly of its own would reset the state of the
// one that calls it.
bool running = false;

struct Running {
    Running() { running = true; }
    ~Running() { running = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

Result assemble(Cpu cpu, std::span<const Source> sources, Sinks& sinks, const Language& language)
{
    if (running) {
        sinks.diagnostic(Diagnostic{-1, 0, 0, Severity::fatal, "as: an assembly is already running"});
        return {255, {}};
    }
    const Running guard;
    if (cpu == Cpu::hc11) {
        core_hd6301::engine_release();
        const int status = core_hc11::engine_run(sources, sinks, language);
        return {status, core_hc11::engine_symbols()};
    }
    core_hc11::engine_release();
    const int status = core_hd6301::engine_run(sources, sinks, language);
    return {status, core_hd6301::engine_symbols()};
}

}  // namespace engine
