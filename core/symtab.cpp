#include <cstring>

#include "core/asm.h"
#include "core/lex.h"

namespace {

unsigned byte_sum(const char* name)
{
    unsigned sum = 0;
    for (; *name != '\0'; ++name)
        sum += static_cast<unsigned char>(*name);
    return sum;
}

}  // namespace

int hash(const char* name) { return static_cast<int>(byte_sum(name) % SYM_CHAINS); }

SymEntry* lookup(const char* name)
{
    const unsigned sum = byte_sum(name);
    for (SymEntry* e = symtab[sum % SYM_CHAINS]; e != nullptr; e = e->next) {
        if (e->sum == sum && strcmp_u(e->name, name) == 0) {
            Last_sym = e->value;
            return e;
        }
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
    const std::int16_t v = static_cast<std::int16_t>(value);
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
    auto* entry = static_cast<SymEntry*>(alloc(sizeof(SymEntry)));
    if (entry == nullptr) {
        error("Symbol table full");
        return 0;
    }
    const std::size_t size = std::strlen(name) + 1;
    entry->name = static_cast<char*>(alloc(size));
    if (entry->name == nullptr) {
        error("Symbol table full");
        return 0;
    }
    std::memcpy(entry->name, name, size);
    entry->value = v;
    entry->sum = byte_sum(name);
    const int bucket = static_cast<int>(entry->sum % SYM_CHAINS);
    entry->next = symtab[bucket];
    symtab[bucket] = entry;
    return 1;
}
