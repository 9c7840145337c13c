// SPDX-License-Identifier: GPL-3.0-or-later
// The parts' rows (devices/table.cpp), for the lookups of devices.cpp.
#pragma once

#include "devices/devices.h"

extern const std::span<const Device> device_rows;  // ascending by name
extern const Device device_defaults[2];            // by engine::Cpu
