#include "core/asm.h"
#include "core/optable.h"

namespace {

const OpEntry* bisect(std::span<const OpEntry> rows, const char* name)
{
    int low = 0;
    int high = static_cast<int>(rows.size()) - 1;
    while (low <= high) {
        const int mid = low + static_cast<int>(static_cast<unsigned>(high - low) / 2);
        const int cmp = strcmp_u(name, rows[mid].mnemonic);
        if (cmp < 0)
            high = mid - 1;
        else if (cmp > 0)
            low = mid + 1;
        else
            return &rows[mid];
    }
    return nullptr;
}

}  // namespace

const OpEntry* mne_look(const char* name)
{
    if (const OpEntry* entry = bisect(table, name))
        return entry;
    return bisect(pseudo, name);
}
