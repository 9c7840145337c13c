// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of the bare programs that asm6801 lifts: a name of up to 63
// characters, and as many forward references as memory holds. Both were
// errors before ("Label too long", "No space for fwd refs"), so no valid
// program changes meaning; with the extensions off, both limits hold.
// Engine build only.
#include <climits>
#include <cstdlib>

#include "core/asm.h"
#include "core/expand.h"
#include "core/observe.h"

ASM_BEGIN

namespace {

// Slots of the forward-reference list, its end marker's included.
std::size_t fwd_slots = FWD_SLOTS;

}  // namespace

void lift_limits(bool lifted)
{
    Label_max = static_cast<std::size_t>(lifted ? LABEL_ROOM - 1 : LABEL_SIZE - 1);
    fwd_slots = FWD_SLOTS;
}

bool fwd_grow()
{
    if (X.language == nullptr || !X.language->extensions || fwd_slots > INT_MAX / 2)
        return false;
    const std::size_t used = static_cast<std::size_t>(Fnext - Fbase);
    auto* grown = static_cast<FwdRef*>(std::realloc(Fbase, 2 * fwd_slots * sizeof(FwdRef)));
    if (grown == nullptr)
        return false;
    Fbase = grown;
    Fnext = Fbase + used;
    Fleft = static_cast<int>(2 * fwd_slots - 1 - used);
    fwd_slots *= 2;
    return true;
}

ASM_END
