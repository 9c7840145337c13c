// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/flow.h"

#include <deque>

namespace {

// The instruction at address, when all of its bytes are in the image, below
// the vectors and not yet taken by another instruction.
const Form* instruction_at(const Image& image, engine::Cpu chip, const Flow& flow, unsigned address)
{
    std::uint8_t bytes[5];
    std::size_t avail = 0;
    const unsigned limit = vector_base(chip);
    while (avail < sizeof bytes && address + avail < limit && image.has(address + static_cast<unsigned>(avail)) &&
           flow.use[address + avail] == U_DATA)
        bytes[avail] = image.at(address + static_cast<unsigned>(avail)), ++avail;
    return decode(chip, bytes, avail);
}

void want(Flow& flow, unsigned address) { flow.wanted[address & 0xFFFF] = true; }

// Marks one instruction and queues where control goes next.
void take(const Image& image, Flow& flow, unsigned address, const Form& f, std::deque<unsigned>& queue)
{
    flow.use[address] = U_START;
    flow.form[address] = &f;
    for (unsigned i = 1; i < f.length; ++i)
        flow.use[address + i] = U_INSIDE;
    const bool branch =
        f.mode == MD_RELATIVE || f.mode == MD_BRANCH_DIRECT || f.mode == MD_BRANCH_X || f.mode == MD_BRANCH_Y;
    if (branch) {
        const unsigned target = branch_target(image, address, f);
        want(flow, target);
        if (f.flow != FK_NEVER)
            queue.push_back(target);
    }
    unsigned operand = 0;
    if (operand_address(image, address, f, operand)) {
        const bool transfer = f.jump || f.flow == FK_CALL;
        if (transfer || image.has(operand))
            want(flow, operand);
        if (transfer)
            queue.push_back(operand);
    }
    if (f.flow != FK_END)
        queue.push_back(address + f.length);
}

}  // namespace

unsigned vector_base(engine::Cpu chip) { return description(chip).vector_base(); }

const char* vector_name(engine::Cpu chip, unsigned address)
{
    const unsigned base = vector_base(chip);
    if (address < base || address > 0xFFFF || (address - base) % 2 != 0)
        return nullptr;
    return description(chip).vectors[(address - base) / 2];
}

std::vector<VectorTarget> vector_targets(const Image& image, engine::Cpu chip)
{
    std::vector<VectorTarget> found;
    for (unsigned v = vector_base(chip); v < 0x10000; v += 2) {
        if (!image.has(v) || !image.has(v + 1))
            continue;
        const unsigned target = static_cast<unsigned>(image.at(v) << 8 | image.at(v + 1));
        if (image.has(target) && target < vector_base(chip))
            found.push_back({v, target});
    }
    return found;
}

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
    case MD_EXTENDED: named_address = static_cast<unsigned>(image.at(at) << 8 | image.at(at + 1)); return true;
    default: return false;
    }
}

Flow follow(const Image& image, engine::Cpu chip, const std::vector<unsigned>& entries)
{
    Flow flow;
    std::deque<unsigned> queue;
    for (const VectorTarget& v : vector_targets(image, chip))
        queue.push_back(v.target);
    for (const unsigned e : entries)
        queue.push_back(e);
    while (!queue.empty()) {
        const unsigned address = queue.front();
        queue.pop_front();
        if (address > 0xFFFF || flow.use[address] != U_DATA)
            continue;
        const Form* f = instruction_at(image, chip, flow, address);
        if (f == nullptr) {
            // A prebyte with no valid second byte is a byte of data, and the
            // program goes on after it.
            if (image.has(address) && is_prebyte(chip, image.at(address)) && address + 1 < vector_base(chip))
                queue.push_front(address + 1);
            continue;
        }
        take(image, flow, address, *f, queue);
    }
    return flow;
}
