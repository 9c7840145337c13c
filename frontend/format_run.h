// SPDX-License-Identifier: GPL-3.0-or-later
// asm6801 --format: each source laid out in columns, printed, or with -i
// written back in its place, all or none.
#pragma once

#include "frontend/options.h"

bool format_sources(const Options& options);
