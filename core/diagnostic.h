// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that knows how a bare program prints a message: the form
// "12: message", "name,12: message" or "12: Warning --- message" of a line's
// message, and the message alone for a fatal one or one without a line
// ("as: can't open NAME"). The bare programs print every message with it,
// and a caller of the engine that must show what they would prints with it
// too.
#pragma once

#include <string>

#include "core/engine.h"

// The message's line, newline included. file_name is the name printed
// before the line number: the message's file when more than one source was
// named, otherwise null.
std::string bare_form(const engine::Diagnostic& d, const char* file_name);
