// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/guess.h"

namespace {

struct Guess {
    const Image& image;
    const Device& device;
    Flow& flow;
    const std::vector<bool>& given;
};

bool free_data(const Guess& g, unsigned a)
{
    return a < g.device.vector_base && g.image.has(a) && g.flow.use[a] == U_DATA && g.flow.layout.region[a] == RG_AUTO;
}

// What a word of a table points at: code the flow found, or a given name.
bool points(const Guess& g, unsigned target)
{
    return g.image.has(target) && (g.flow.use[target] == U_START || g.given[target]);
}

bool table_word(const Guess& g, unsigned a)
{
    return a + 1 <= 0xFFFF && free_data(g, a) && free_data(g, a + 1) && points(g, word_at(g.image, a));
}

void find_tables(Guess& g)
{
    for (unsigned a = 0; a < g.device.vector_base;) {
        unsigned n = 0;
        while (table_word(g, a + 2 * n))
            ++n;
        if (n < TABLE_LEAST) {
            ++a;
            continue;
        }
        for (unsigned i = 0; i < 2 * n; ++i) {
            g.flow.layout.region[a + i] = RG_WORDS;
            g.flow.layout.owner[a + i] = 0x80000000u | a;  // a range of its own
        }
        a += 2 * n;
    }
}

}  // namespace

void guess_tables(const Image& image, const Device& device, Flow& flow, const std::vector<bool>& given, bool tables)
{
    Guess g{image, device, flow, given};
    if (tables)
        find_tables(g);
    for (const unsigned a : region_words(image, flow.layout, RG_WORDS)) {
        const unsigned target = word_at(image, a);
        if (points(g, target))
            flow.wanted[target] = true;
    }
    for (const unsigned a : region_words(image, flow.layout, RG_VECTORS))
        flow.wanted[word_at(image, a)] = true;
}
