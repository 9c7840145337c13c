// SPDX-License-Identifier: GPL-3.0-or-later
#include <bit>

#include "core/optable.h"

ASM_BEGIN

namespace {

// Bisection without a branch on the comparison. The first step leaves a
// range whose size is a power of two, so every later step halves it by a
// shift; the search settles on the last row whose key is not above the
// name's.
const OpEntry* bisect(std::span<const OpEntry> rows, std::uint64_t key)
{
    const std::size_t n = rows.size();
    if (n == 0)
        return nullptr;
    const OpEntry* base = rows.data();
    std::size_t step = std::bit_floor(n);
    if (step != n && base[n - step].key <= key)
        base += n - step;
    for (step /= 2; step != 0; step /= 2)
        base += step * static_cast<std::size_t>(base[step].key <= key);
    return base->key == key ? base : nullptr;
}

}  // namespace

const OpEntry* mne_look_in(std::span<const OpEntry> rows, const char* name)
{
    const std::uint64_t key = mnemonic_key(name);
    if (const OpEntry* entry = bisect(rows, key))
        return entry;
    return bisect(pseudo, key);
}

ASM_END
