// SPDX-License-Identifier: GPL-3.0-or-later
// The ports: the addresses whose reads and writes go to the world outside
// the 64 KiB instead of, or besides, the plain byte.
#include "sim/memory.h"

#include <cstdio>
#include <string>

#include "output/output.h"
#include "sim/machine.h"

namespace sim {

namespace {

// Standard output, written in blocks: a byte a system call would cost
// more than the instructions that made it.
std::string Out;
constexpr std::size_t OUT_BLOCK = 4096;

}  // namespace

bool flush_output()
{
    const bool ok = output::write_all(1, Out);
    Out.clear();
    return ok;
}

std::uint8_t read_port(std::uint16_t address)
{
    if ((M.attr[address] & AT_GETCHAR) != 0) {
        const int c = std::getchar();
        return c == EOF ? 0xFF : static_cast<std::uint8_t>(c);
    }
    return M.fixed[address];
}

void write_port(std::uint16_t address, std::uint8_t value)
{
    const std::uint8_t what = M.attr[address];
    if ((what & AT_ROM) != 0) {
        if (M.stop == RUNNING) {
            M.rom_address = address;
            M.rom_value = value;
        }
        stop_run(STOP_ROM);
        return;
    }
    if ((what & AT_PUTCHAR) != 0) {
        Out += static_cast<char>(value);
        if (Out.size() >= OUT_BLOCK && !flush_output())
            stop_run(STOP_IO_ERROR);
    }
    if ((what & AT_EXIT) != 0) {
        if (M.stop == RUNNING)
            M.exit_status = value;
        stop_run(STOP_EXIT);
    }
}

std::uint16_t read16_port(std::uint16_t address)
{
    const std::uint8_t high = read8(address);
    return static_cast<std::uint16_t>(high << 8 | read8(address + 1u));
}

void write16_port(std::uint16_t address, std::uint16_t value)
{
    write8(address, static_cast<std::uint8_t>(value >> 8));
    write8(address + 1u, static_cast<std::uint8_t>(value));
}

void mark(unsigned low, unsigned high, std::uint8_t what)
{
    for (unsigned a = low; a <= high && a <= 0xFFFF; ++a)
        M.attr[a] |= what;
}

}  // namespace sim
