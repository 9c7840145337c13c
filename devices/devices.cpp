// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/devices.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "devices/table.h"

std::span<const Device> all_devices() { return device_rows; }

const Device* device_named(std::string_view name)
{
    if (name.size() > 16)
        return nullptr;
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto row =
        std::lower_bound(device_rows.begin(), device_rows.end(), lower,
                         [](const Device& d, const std::string& n) { return d.name < std::string_view(n); });
    return row != device_rows.end() && row->name == std::string_view(lower) ? &*row : nullptr;
}

const Device& default_device(engine::Cpu cpu) { return device_defaults[cpu == engine::Cpu::hc11 ? 0 : 1]; }

std::string part_name(const Device& device)
{
    std::string name = device.name;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

const Register* register_at(const Device& device, unsigned address)
{
    const auto rows = device.registers;
    const auto row = std::lower_bound(rows.begin(), rows.end(), address,
                                      [](const Register& r, unsigned a) { return r.address < a; });
    return row != rows.end() && row->address == address ? &*row : nullptr;
}

const char* vector_name(const Device& device, unsigned address)
{
    if (address < device.vector_base || address > 0xFFFF || (address - device.vector_base) % 2 != 0)
        return nullptr;
    return device.vectors[(address - device.vector_base) / 2];
}
