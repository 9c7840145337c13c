// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/asm.h"
#include "core/lex.h"
#include "core/observe.h"
#include "core/spellings.h"

ASM_BEGIN

namespace {

// The number of chains; the number of symbols is bounded by the heap alone.
constexpr int SYM_CHAINS = 100;

// One chain of the symbol table, kept as arrays rather than a linked list.
// A lookup scans one-byte tags of the chain's names, which lie side by side
// in memory, eight at a time; a matching tag is confirmed by the name's
// whole hash, and only then are the names compared. Entries are appended
// and never move.
struct SymSlot {
    std::uint32_t hash;
    SymEntry* entry;
};

struct SymChain {
    std::uint8_t* tags;
    SymSlot* slots;
    int count;
    int room;
};

#ifdef ASM_ENGINE
// The engine's table keeps its cost per symbol flat as a program grows: the
// chains double when they hold CHAIN_LOAD names each on average, and a name's
// chain is chosen by its whole hash, since the additive one gives long
// programs' names few distinct sums. Before the first name it is one empty
// chain.
constexpr std::size_t CHAIN_LOAD = 8;
SymChain no_chains[1] = {};
SymChain* symtab = no_chains;
std::size_t chain_count = 1;
std::size_t sym_count = 0;
std::span<SymChain> chains() { return {symtab, chain_count}; }
#else
SymChain symtab[SYM_CHAINS] = {};
std::span<SymChain> chains() { return symtab; }
#endif

// The chain is chosen by the additive hash; within it, a 32-bit FNV-1a hash
// of the name, whose top byte is the tag, rejects nearly every other entry
// without a string comparison.
struct NameKey {
    unsigned sum;
    std::uint32_t hash;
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
    return NameKey{sum, h};
}

constexpr std::uint8_t tag_of(std::uint32_t hash) { return static_cast<std::uint8_t>(hash >> 24); }

#ifdef ASM_ENGINE
SymChain& chain_of(const NameKey& key) { return symtab[key.hash & (chain_count - 1)]; }
#else
SymChain& chain_of(const NameKey& key) { return symtab[key.sum % SYM_CHAINS]; }
#endif

SymEntry* match(const SymChain& chain, int i, const NameKey& key, const char* name)
{
    const SymSlot& slot = chain.slots[i];
    if (chain.tags[i] != tag_of(key.hash) || slot.hash != key.hash)
        return nullptr;
    return std::strcmp(slot.entry->name, name) == 0 ? slot.entry : nullptr;
}

// Newest first. Eight tags are tested at once as one 64-bit word: a byte
// equal to the tag becomes zero, and the zero-byte test below is exact, so
// no candidate is missed.
SymEntry* find(const SymChain& chain, const NameKey& key, const char* name)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const std::uint64_t pattern = tag_of(key.hash) * ones;
    int i = chain.count;
    for (; i >= 8; i -= 8) {
        std::uint64_t word;
        std::memcpy(&word, chain.tags + i - 8, sizeof word);
        const std::uint64_t x = word ^ pattern;
        if (((x - ones) & ~x & highs) != 0)
            for (int k = i - 1; k >= i - 8; --k)
                if (SymEntry* e = match(chain, k, key, name))
                    return e;
    }
    for (--i; i >= 0; --i)
        if (SymEntry* e = match(chain, i, key, name))
            return e;
    return nullptr;
}

SymEntry* lookup_keyed(const char* name, const NameKey& key)
{
    if (SymEntry* e = find(chain_of(key), key, name); e != nullptr) {
        Last_sym = e->value;
        return e;
    }
    Last_sym = 0;
    if (Pass == 2)
        error(MSG_UNDEFINED);
    return nullptr;
}

#ifdef ASM_ENGINE
// The engine's chains hold CHAIN_LOAD names on average: room for that many
// at first keeps the table near the size of its names.
constexpr int FIRST_ROOM = static_cast<int>(CHAIN_LOAD);
#else
constexpr int FIRST_ROOM = 16;
#endif

// Makes room for one more entry; false when the heap is exhausted.
bool grow(SymChain& chain)
{
    if (chain.count < chain.room)
        return true;
    const int room = chain.room == 0 ? FIRST_ROOM : chain.room * 2;
    auto* tags = static_cast<std::uint8_t*>(std::realloc(chain.tags, room * sizeof(std::uint8_t)));
    if (tags == nullptr)
        return false;
    chain.tags = tags;
    auto* slots = static_cast<SymSlot*>(std::realloc(chain.slots, room * sizeof(SymSlot)));
    if (slots == nullptr)
        return false;
    chain.slots = slots;
    chain.room = room;
    return true;
}

#ifdef ASM_ENGINE
// Every entry into chains twice as many; false when the heap is exhausted,
// and the table is then as it was.
bool spread()
{
    const std::size_t count = chain_count < 1024 ? 1024 : 2 * chain_count;
    auto* grown = static_cast<SymChain*>(std::calloc(count, sizeof(SymChain)));
    if (grown == nullptr)
        return false;
    for (const SymChain& old : chains())
        for (int i = 0; i < old.count; ++i) {
            SymChain& chain = grown[old.slots[i].hash & (count - 1)];
            if (!grow(chain)) {
                for (std::size_t k = 0; k < count; ++k) {
                    std::free(grown[k].tags);
                    std::free(grown[k].slots);
                }
                std::free(grown);
                return false;
            }
            chain.tags[chain.count] = old.tags[i];
            chain.slots[chain.count++] = old.slots[i];
        }
    for (SymChain& old : chains()) {
        std::free(old.tags);
        std::free(old.slots);
        old = SymChain{};
    }
    if (symtab != no_chains)
        std::free(symtab);
    symtab = grown;
    chain_count = count;
    return true;
}

// One name more at the load the table keeps; a table that cannot spread
// only gets slower.
void make_room()
{
    if (++sym_count > CHAIN_LOAD * chain_count)
        spread();
}
#else
constexpr void make_room() {}
#endif

}  // namespace

int hash(const char* name) { return static_cast<int>(name_key(name).sum % SYM_CHAINS); }

SymEntry* lookup(const char* name) { return lookup_keyed(name, name_key(name)); }

#ifdef ASM_ENGINE
const SymEntry* sym_find(const char* name)
{
    const NameKey key = name_key(name);
    return find(chain_of(key), key, name);
}
#endif

int install(const char* name, int value)
{
    if (!alpha(static_cast<unsigned char>(name[0]))) {
        error("Illegal Symbol Name");
        return 0;
    }
    const auto v = static_cast<std::int16_t>(value);
    const NameKey key = name_key(name);
    if (SymEntry* old = lookup_keyed(name, key); old != nullptr) {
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
    make_room();
    SymChain& chain = chain_of(key);
    auto* entry = static_cast<SymEntry*>(alloc(sizeof(SymEntry) + size));
    if (entry == nullptr || !grow(chain)) {
        std::free(entry);
        error("Symbol table full");
        return 0;
    }
    entry->name = reinterpret_cast<char*>(entry + 1);
    std::memcpy(entry->name, name, size);
    entry->value = v;
    entry->file = Cfn;
    entry->line = Line_num;
    chain.tags[chain.count] = tag_of(key.hash);
    chain.slots[chain.count] = SymSlot{key.hash, entry};
    ++chain.count;
    return 1;
}

void sym_clear()
{
    for (SymChain& chain : chains()) {
        for (int i = 0; i < chain.count; ++i)
            std::free(chain.slots[i].entry);
        std::free(chain.tags);
        std::free(chain.slots);
        chain = SymChain{};
    }
#ifdef ASM_ENGINE
    if (symtab != no_chains)
        std::free(symtab);
    symtab = no_chains;
    chain_count = 1;
    sym_count = 0;
#endif
}

void sym_walk(void (*visit)(const SymEntry& entry, void* context), void* context)
{
    for (const SymChain& chain : chains())
        for (int i = 0; i < chain.count; ++i)
            visit(*chain.slots[i].entry, context);
}

ASM_END
