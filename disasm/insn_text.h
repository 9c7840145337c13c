// SPDX-License-Identifier: GPL-3.0-or-later
// One instruction's operand as dis6801 writes it, for the source writer
// and for whatever else shows instructions as dis6801 does (the
// simulator's trace).
#pragma once

#include <cstdint>
#include <string>

#include "disasm/decode.h"

// How an operand term that may be a name is written.
enum Ref : std::uint8_t {
    R_DIRECT,    // direct address: '<' before a name defined further down
    R_EXTENDED,  // extended address: '>' before a value below $100, also
                 // where the instruction has no direct form
    R_TARGET,    // branch target or word
    R_BYTE,      // the byte address of a bit or mask instruction
};

// $ and two or four upper-case hex digits.
void put_hex(std::string& out, unsigned value, int digits, bool dollar = true);

// Writes the terms that may be names: a name, or the value in hex.
class RefWriter {
public:
    virtual void put(std::string& out, Ref ref, unsigned value) = 0;
    // A 16-bit immediate operand after its '#', and an offset and its
    // index register: numbers, unless the writer knows better.
    virtual void immediate(std::string& out, unsigned value) { put_hex(out, value, 4); }
    virtual void indexed(std::string& out, unsigned offset, char reg)
    {
        put_hex(out, offset, 2);
        out += ',';
        out += reg;
    }

protected:
    ~RefWriter() = default;
};

// The operand of the instruction f at address, whose bytes (prebyte
// included) begin bytes, which holds f.length of them and at least four.
void put_operand(std::string& out, const Form& f, unsigned address, const std::uint8_t* bytes, RefWriter& refs);
