// SPDX-License-Identifier: GPL-3.0-or-later
// The info file of what dis6801 decided: given back with --info, and the
// same command line otherwise, it gives the same source.
#pragma once

#include <string>
#include <vector>

#include "devices/devices.h"
#include "disasm/flow.h"
#include "disasm/info.h"
#include "disasm/names.h"
#include "disasm/source.h"

struct Decisions {
    const Image& image;
    const Device& device;
    bool device_named;  // --device or the info file named the part
    const Flow& flow;
    const Names& names;
    const Info& info;               // what the info files said
    std::vector<unsigned> entries;  // -e and the info files' entries
    const std::vector<DataLine>& lines;
};

std::string info_text(const Decisions& d, const std::string& image_name);
