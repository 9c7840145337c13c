// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that knows how a bare program prints a message: the form
// "12: message", "name,12: message" or "12: Warning --- message" of a line's
// message, and the message alone for a fatal one or one without a line
// ("as: can't open NAME"). The bare programs print every message with it,
// and a caller of the engine that must show what they would prints with it
// too. Header only, and free of the C++ library's run-time part, which the
// bare programs do not load.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/engine.h"

// Hands the message's line, newline included, to put(text, length) piece
// by piece. file_name is the name printed before the line number: the
// message's file when more than one source was named, otherwise null.
template <typename Put>
void bare_form(const engine::Diagnostic& d, const char* file_name, Put&& put)
{
    if (d.severity != engine::Severity::fatal && d.line != 0) {
        if (file_name != nullptr) {
            put(file_name, std::strlen(file_name));
            put(",", 1);
        }
        char number[32];
        const int n = std::snprintf(number, sizeof number, "%" PRId64 ": ", d.line);
        put(number, static_cast<std::size_t>(n));
        if (d.severity == engine::Severity::warning)
            put("Warning --- ", 12);
    }
    put(d.message.data(), d.message.size());
    put("\n", 1);
}
