// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/flow.h"

#include <algorithm>
#include <deque>

namespace {

struct Follower {
    const Image& image;
    const Device& device;
    const FlowHints& hints;
    Flow& flow;
    std::deque<unsigned> queue;
};

// Bytes that may begin or continue an instruction: in the image, below the
// vectors, not taken yet, and not data by the info file.
bool free_byte(const Follower& w, unsigned address)
{
    const std::uint8_t region = w.hints.layout.region[address & 0xFFFF];
    return address < w.device.vector_base && w.image.has(address) && w.flow.use[address] == U_DATA &&
           (region == RG_AUTO || region == RG_CODE);
}

// The instruction at address, when all of its bytes are free.
const Form* instruction_at(const Follower& w, unsigned address)
{
    std::uint8_t bytes[5];
    std::size_t avail = 0;
    while (avail < sizeof bytes && free_byte(w, address + static_cast<unsigned>(avail)))
        bytes[avail] = w.image.at(address + static_cast<unsigned>(avail)), ++avail;
    return decode(w.device.cpu, bytes, avail);
}

void want(Flow& flow, unsigned address) { flow.wanted[address & 0xFFFF] = true; }

// Bytes no instruction has taken; whatever the info file makes of them,
// the flow steps over them the same way.
bool untaken(const Follower& w, unsigned address)
{
    return address < w.device.vector_base && w.image.has(address) && w.flow.use[address] != U_START &&
           w.flow.use[address] != U_INSIDE;
}

// After a call to a routine that the info file says is followed by data:
// the data's bytes, and where the program goes on.
unsigned after_inline(Follower& w, unsigned next, int count)
{
    unsigned a = next;
    for (int n = 0; count < 0 || n < count; ++n, ++a) {
        if (!untaken(w, a))
            return a;
        w.flow.use[a] = U_INLINE;
        if (count < 0 && w.image.at(a) == 0)
            return a + 1;
    }
    return a;
}

// Marks one instruction and queues where control goes next.
void take(Follower& w, unsigned address, const Form& f)
{
    Flow& flow = w.flow;
    flow.use[address] = U_START;
    flow.form[address] = &f;
    for (unsigned i = 1; i < f.length; ++i)
        flow.use[address + i] = U_INSIDE;
    const bool branch =
        f.mode == MD_RELATIVE || f.mode == MD_BRANCH_DIRECT || f.mode == MD_BRANCH_X || f.mode == MD_BRANCH_Y;
    bool has_target = false;
    unsigned target = 0;
    if (branch) {
        target = branch_target(w.image, address, f);
        has_target = f.flow == FK_CALL;
        want(flow, target);
        if (f.flow != FK_NEVER)
            w.queue.push_back(target);
    }
    unsigned operand = 0;
    if (operand_address(w.image, address, f, operand)) {
        const bool transfer = f.jump || f.flow == FK_CALL;
        if (transfer || w.image.has(operand))
            want(flow, operand);
        if (transfer)
            w.queue.push_back(operand), has_target = true, target = operand;
    }
    const auto data = has_target ? w.hints.inlines.find(target) : w.hints.inlines.end();
    if (data != w.hints.inlines.end())
        w.queue.push_back(after_inline(w, address + f.length, data->second));
    else if (f.flow != FK_END)
        w.queue.push_back(address + f.length);
}

void run(Follower& w)
{
    while (!w.queue.empty()) {
        const unsigned address = w.queue.front();
        w.queue.pop_front();
        if (address > 0xFFFF || w.flow.use[address] != U_DATA)
            continue;
        const Form* f = instruction_at(w, address);
        if (f == nullptr) {
            // A prebyte with no valid second byte is a byte of data, and the
            // program goes on after it.
            if (untaken(w, address) && w.flow.use[address] == U_DATA && is_prebyte(w.device.cpu, w.image.at(address)) &&
                address + 1 < w.device.vector_base)
                w.queue.push_front(address + 1);
            continue;
        }
        take(w, address, *f);
    }
}

}  // namespace

unsigned word_at(const Image& image, unsigned address)
{
    return static_cast<unsigned>(image.at(address) << 8 | image.at(address + 1));
}

std::vector<VectorTarget> vector_targets(const Image& image, const Device& device)
{
    std::vector<VectorTarget> found;
    for (unsigned v = device.vector_base; v < 0x10000; v += 2) {
        if (!image.has(v) || !image.has(v + 1))
            continue;
        const unsigned target = word_at(image, v);
        if (image.has(target) && target < device.vector_base)
            found.push_back({v, target});
    }
    return found;
}

// The displacement is signed and counts from the end of the instruction, wrapping at 64K: two
// bytes at 0x1000 with displacement 0xFE lead to 0x1002 - 2 = 0x1000.
unsigned branch_target(const Image& image, unsigned address, const Form& f)
{
    const unsigned end = address + f.length;
    const int disp = static_cast<std::int8_t>(image.at(end - 1));
    return static_cast<unsigned>(static_cast<int>(end) + disp) & 0xFFFF;
}

bool operand_address(const Image& image, unsigned address, const Form& f, unsigned& named_address)
{
    const unsigned at = address + (f.prebyte != 0) + 1;
    switch (f.mode) {
    case MD_DIRECT:
    case MD_BIT_DIRECT:
    case MD_BRANCH_DIRECT: named_address = image.at(at); return true;
    case MD_MASK_DIRECT: named_address = image.at(at + 1); return true;
    case MD_EXTENDED: named_address = word_at(image, at); return true;
    default: return false;
    }
}

std::vector<unsigned> region_words(const Image& image, const Layout& layout, Region kind)
{
    std::vector<unsigned> words;
    for (unsigned a = 0; a < 0x10000;) {
        if (layout.region[a] != kind || !image.has(a)) {
            ++a;
            continue;
        }
        const std::uint32_t owner = layout.owner[a];
        while (a < 0x10000 && layout.owner[a] == owner && image.has(a)) {
            if (a + 1 > 0xFFFF || layout.owner[a + 1] != owner || !image.has(a + 1)) {
                ++a;
                break;
            }
            words.push_back(a);
            a += 2;
        }
    }
    return words;
}

Flow follow(const Image& image, const Device& device, std::vector<unsigned> entries, const FlowHints& hints)
{
    Flow flow;
    Follower w{image, device, hints, flow, {}};
    for (const VectorTarget& v : vector_targets(image, device))
        w.queue.push_back(v.target);
    // In address order, so that the order the entries were given in, on
    // the command line or in an info file written back, does not matter.
    for (const unsigned a : region_words(image, hints.layout, RG_VECTORS))
        entries.push_back(word_at(image, a));
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    for (const unsigned e : entries)
        w.queue.push_back(e);
    flow.entered = std::any_of(w.queue.begin(), w.queue.end(), [&](unsigned a) { return image.has(a); });
    run(w);
    // What the info file says is code and the flow did not reach: followed
    // from its first such byte, in address order.
    for (unsigned a = 0; a < 0x10000; ++a)
        if (hints.layout.region[a] == RG_CODE && flow.use[a] == U_DATA) {
            w.queue.push_back(a);
            run(w);
        }
    flow.layout = hints.layout;
    return flow;
}
