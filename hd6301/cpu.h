// SPDX-License-Identifier: GPL-3.0-or-later
// The HD6301 as every tool reads it (core/cpu.h): one index register, no
// prebytes. Cycle steps follow the HD6301V1 data sheet's instruction
// tables.
#pragma once

#include "core/cpu.h"
#include "hd6301/table.h"

// clang-format off
inline constexpr ClassForm hd6301_forms[] = {
    // class                  mode              offset prebyte step syntax            sample
    {CL_INHERENT,             MD_INHERENT,       0,    0,    0,    "inherent",       ""},
    {CL_RELATIVE,             MD_RELATIVE,       0,    0,    0,    "rel",            "*"},
    {CL_GENERAL,              MD_IMM8,           0,    0,    0,    "#imm8",          "#1"},
    {CL_GENERAL,              MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_GENERAL,              MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_GENERAL,              MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_NO_IMMEDIATE,         MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_NO_IMMEDIATE,         MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_NO_IMMEDIATE,         MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_MEMORY_ONLY,          MD_EXTENDED,       0x10, 0,    0,    "extended",       "$1000"},
    {CL_MEMORY_ONLY,          MD_INDEXED_X,      0,    0,    0,    "off,x",          "1,x"},
    {CL_LONG_IMMEDIATE,       MD_IMM16,          0,    0,    0,    "#imm16",         "#$1234"},
    {CL_LONG_IMMEDIATE,       MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_LONG_IMMEDIATE,       MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_LONG_IMMEDIATE,       MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    // The bit-number forms are the mask instruction of their row.
    {CL_BIT_SET_CLEAR,        MD_MASK_DIRECT,    0x10, 0,    0,    "bit,dir",        "3,$10"},
    {CL_BIT_SET_CLEAR,        MD_MASK_X,         0,    0,    1,    "bit,off,x",      "3,1,x"},
    {CL_MASK_MEMORY,          MD_MASK_DIRECT,    0x10, 0,    0,    "#mask,dir",      "#1,$10"},
    {CL_MASK_MEMORY,          MD_MASK_X,         0,    0,    1,    "#mask,off,x",    "#1,1,x"},
};
// clang-format on
static_assert(forms_sound(hd6301_forms, {}));

// jsr indexed takes 5 cycles, one less than its class gives.
inline constexpr StepException hd6301_exceptions[] = {{0x8D, MD_INDEXED_X, 1}};

inline constexpr CpuDescription hd6301_cpu{"HD6301", hd6301_table, hd6301_forms, hd6301_exceptions, {}, false};
