// SPDX-License-Identifier: GPL-3.0-or-later
// What dis6801 guesses in the data the flow left: tables of addresses.
// (Strings are the writer's guess; inline data is the info file's word.)
#pragma once

#include <vector>

#include "devices/devices.h"
#include "disasm/flow.h"
#include "disasm/image.h"

// A table is a run of at least this many words.
inline constexpr unsigned TABLE_LEAST = 3;

// Lays each table found in what is data to no one's word as words, when
// tables is set, and wants a name for every word, found or given, that is
// an instruction's start or a given name (given: by address).
void guess_tables(const Image& image, const Device& device, Flow& flow, const std::vector<bool>& given, bool tables);
