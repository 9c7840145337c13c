// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "core/asm.h"
#include "core/lex.h"
#include "core/observe.h"

ASM_BEGIN

void fwdinit()
{
    Fbase = static_cast<FwdRef*>(alloc(FWD_SLOTS * sizeof(FwdRef)));
    if (Fbase == nullptr)
        fatal("No mem for fwd refs");
    Fnext = Fbase;
    // The last slot stays free for the end marker.
    Fleft = FWD_SLOTS - 1;
}

void fwdmark()
{
    if (Fleft == 0 && !fwd_grow()) {
        error("No space for fwd refs");
        return;
    }
    *Fnext++ = FwdRef{Cfn, fwd_line()};
    --Fleft;
}

void fwdreinit()
{
    // No real line is file 0, line 0: the marker never matches.
    *Fnext = FwdRef{0, 0};
    Fnext = Fbase;
    fwdnext();
}

void fwdnext()
{
    Ffn = Fnext->file;
    F_ref = Fnext->line;
    ++Fnext;
}

void fwdfree()
{
    std::free(Fbase);
    Fbase = nullptr;
    Fnext = nullptr;
    Fleft = 0;
}

ASM_END
