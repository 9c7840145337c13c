// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-operations, searched after the program's opcode table; the
// same in both programs.
#include <iterator>

#include "core/optable.h"

namespace {

// clang-format off
// name     class      number   cycles
constexpr OpEntry pseudo_rows[] = {
    {"bsz",  CL_PSEUDO, PS_ZMB,  0},
    {"end",  CL_PSEUDO, PS_NONE, 0},
    {"equ",  CL_PSEUDO, PS_EQU,  0},
    {"fcb",  CL_PSEUDO, PS_FCB,  0},
    {"fcc",  CL_PSEUDO, PS_FCC,  0},
    {"fdb",  CL_PSEUDO, PS_FDB,  0},
    {"fill", CL_PSEUDO, PS_FILL, 0},
    {"nam",  CL_PSEUDO, PS_NONE, 0},
    {"name", CL_PSEUDO, PS_NONE, 0},
    {"opt",  CL_PSEUDO, PS_OPT,  0},
    {"org",  CL_PSEUDO, PS_ORG,  0},
    {"pag",  CL_PSEUDO, PS_NONE, 0},
    {"page", CL_PSEUDO, PS_NONE, 0},
    {"rmb",  CL_PSEUDO, PS_RMB,  0},
    {"spc",  CL_PSEUDO, PS_NONE, 0},
    {"ttl",  CL_PSEUDO, PS_NONE, 0},
    {"zmb",  CL_PSEUDO, PS_ZMB,  0},
};
// clang-format on
static_assert(sorted_strictly(pseudo_rows), "mne_look bisects: rows of 1 to 7 bytes, ascending by byte value");
static_assert(std::size(pseudo_rows) == 17);
static_assert(rows_of_class(pseudo_rows, CL_PSEUDO) == std::size(pseudo_rows));

}  // namespace

const std::span<const OpEntry> pseudo{pseudo_rows};
