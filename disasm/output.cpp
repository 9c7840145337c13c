// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/output.h"

#include <array>

#include "output/output.h"

bool put_output(const std::string& target, std::string_view text, std::string& failure)
{
    output::claim(std::array{target});
    output::File f;
    if (!output::open(f, target, failure))
        return false;
    output::write(f, text);
    output::File* const files[] = {&f};
    return output::commit(files, failure);
}
