// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's entries into each CPU's copy of the core (engine_bind.cpp,
// compiled once per CPU); engine.cpp calls the copy of the CPU asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/engine.h"

#define ASM_ENGINE_ENTRIES(ns)                                                                                       \
    namespace ns {                                                                                                   \
    int engine_run(std::span<const engine::Source> sources, engine::Sinks& sinks, const engine::Language& language); \
    std::vector<engine::Symbol> engine_symbols();                                                                    \
    std::optional<std::int16_t> engine_value(std::string_view name);                                                 \
    void engine_release();                                                                                           \
    }

ASM_ENGINE_ENTRIES(core_hc11)
ASM_ENGINE_ENTRIES(core_hd6301)
