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
// The assemblies started: a result reads the table only of the last one.
unsigned long runs = 0;
Cpu last_cpu = Cpu::hc11;

struct Running {
    Running() { running = true; }
    ~Running() { running = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

Result assemble(Cpu cpu, std::span<const Source> sources, Sinks& sinks, const Language& language)
{
    Result result;
    if (running) {
        sinks.diagnostic(Diagnostic{-1, 0, 0, Severity::fatal, "as: an assembly is already running"});
        result.read_ = true;
        return result;
    }
    const Running guard;
    result.cpu_ = cpu;
    result.run_ = ++runs;
    last_cpu = cpu;
    if (cpu == Cpu::hc11) {
        core_hd6301::engine_release();
        result.status = core_hc11::engine_run(sources, sinks, language);
    } else {
        core_hc11::engine_release();
        result.status = core_hd6301::engine_run(sources, sinks, language);
    }
    return result;
}

const std::vector<Symbol>& Result::symbols() const
{
    if (!read_ && run_ == runs && !running)
        symbols_ = cpu_ == Cpu::hc11 ? core_hc11::engine_symbols() : core_hd6301::engine_symbols();
    read_ = true;
    return symbols_;
}

std::optional<std::int16_t> defined_value(std::string_view name)
{
    return last_cpu == Cpu::hc11 ? core_hc11::engine_value(name) : core_hd6301::engine_value(name);
}

}  // namespace engine
