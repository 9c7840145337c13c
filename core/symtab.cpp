#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/asm.h"
#include "core/lex.h"

namespace {

// The chain is chosen by the additive hash; within it, a 16-bit fingerprint
// (FNV-1a folded to 16 bits) rejects nearly every other entry without a
// string comparison.
struct NameKey {
    unsigned sum;
    std::uint16_t print;
};

NameKey name_key(const char* name)
{
    unsigned sum = 0;
    std::uint32_t h = 2166136261u;
    for (; *name != '\0'; ++name) {
        const auto c = static_cast<unsigned char>(*name);
        sum += c;
        h = (h ^ c) * 16777619u;
    }
    return NameKey{sum, static_cast<std::uint16_t>(h ^ (h >> 16))};
}

SymEntry* match(const SymChain& chain, int i, const char* name)
{
    return strcmp_u(chain.entries[i]->name, name) == 0 ? chain.entries[i] : nullptr;
}

// Newest first. Four 16-bit fingerprints are tested at once as one 64-bit
// word: a lane equal to the pattern becomes zero, and the zero-lane test
// below is exact, so no candidate is missed.
SymEntry* find(const SymChain& chain, const NameKey& key, const char* name)
{
    constexpr std::uint64_t ones = 0x0001000100010001u;
    constexpr std::uint64_t highs = 0x8000800080008000u;
    const std::uint16_t p = key.print;
    const std::uint64_t pattern = p * ones;
    int i = chain.count;
    for (; i >= 4; i -= 4) {
        std::uint64_t word;
        std::memcpy(&word, chain.prints + i - 4, sizeof word);
        const std::uint64_t x = word ^ pattern;
        if (((x - ones) & ~x & highs) != 0)
            for (int k = i - 1; k >= i - 4; --k)
                if (chain.prints[k] == p)
                    if (SymEntry* e = match(chain, k, name))
                        return e;
    }
    for (--i; i >= 0; --i)
        if (chain.prints[i] == p)
            if (SymEntry* e = match(chain, i, name))
                return e;
    return nullptr;
}

// Makes room for one more entry; false when the heap is exhausted.
bool grow(SymChain& chain)
{
    if (chain.count < chain.room)
        return true;
    const int room = chain.room == 0 ? 16 : chain.room * 2;
    auto* prints = static_cast<std::uint16_t*>(std::realloc(chain.prints, room * sizeof(std::uint16_t)));
    if (prints == nullptr)
        return false;
    chain.prints = prints;
    auto* entries = static_cast<SymEntry**>(std::realloc(chain.entries, room * sizeof(SymEntry*)));
    if (entries == nullptr)
        return false;
    chain.entries = entries;
    chain.room = room;
    return true;
}

}  // namespace

int hash(const char* name) { return static_cast<int>(name_key(name).sum % SYM_CHAINS); }

SymEntry* lookup(const char* name)
{
    const NameKey key = name_key(name);
    if (SymEntry* e = find(symtab[key.sum % SYM_CHAINS], key, name); e != nullptr) {
        Last_sym = e->value;
        return e;
    }
    Last_sym = 0;
    if (Pass == 2)
        error("Symbol Undefined on Pass 2");
    return nullptr;
}

int install(const char* name, int value)
{
    if (!alpha(static_cast<unsigned char>(name[0]))) {
        error("Illegal Symbol Name");
        return 0;
    }
    const auto v = static_cast<std::int16_t>(value);
    if (SymEntry* old = lookup(name); old != nullptr) {
        if (Pass == 2) {
            if (old->value == v)
                return 1;
            error("Phasing Error");
            return 0;
        }
        error("Symbol Redefined");
        return 0;
    }
    // The entry and its name's copy share one block.
    const std::size_t size = std::strlen(name) + 1;
    const NameKey key = name_key(name);
    SymChain& chain = symtab[key.sum % SYM_CHAINS];
    auto* entry = static_cast<SymEntry*>(alloc(sizeof(SymEntry) + size));
    if (entry == nullptr || !grow(chain)) {
        std::free(entry);
        error("Symbol table full");
        return 0;
    }
    entry->name = reinterpret_cast<char*>(entry + 1);
    std::memcpy(entry->name, name, size);
    entry->value = v;
    chain.prints[chain.count] = key.print;
    chain.entries[chain.count] = entry;
    ++chain.count;
    return 1;
}
