#include "core/asm.h"
#include "core/optable.h"

namespace {

// Bisection without a branch on the comparison: the range halves on every
// step and settles on the last row whose key is not above the name's.
const OpEntry* bisect(std::span<const OpEntry> rows, std::uint64_t key)
{
    if (rows.empty())
        return nullptr;
    const OpEntry* base = rows.data();
    for (std::size_t n = rows.size(); n > 1;) {
        const std::size_t half = n / 2;
        base = base[half].key <= key ? base + half : base;
        n -= half;
    }
    return base->key == key ? base : nullptr;
}

}  // namespace

const OpEntry* mne_look(const char* name)
{
    // No row is longer than eight bytes, nor empty.
    const std::uint64_t key = mnemonic_key(name);
    if (key == 0 || ((key & 0xFF) != 0 && name[8] != '\0'))
        return nullptr;
    if (const OpEntry* entry = bisect(table, key))
        return entry;
    return bisect(pseudo, key);
}
