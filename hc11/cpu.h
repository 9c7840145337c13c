// SPDX-License-Identifier: GPL-3.0-or-later
// The 68HC11 as every tool reads it (core/cpu.h). Cycle steps and prebytes
// follow the M68HC11 Reference Manual's instruction set table.
#pragma once

#include "core/cpu.h"
#include "hc11/table.h"

inline constexpr std::uint8_t hc11_prebytes[] = {0x18, 0x1A, 0xCD};

// clang-format off
inline constexpr ClassForm hc11_forms[] = {
    // class                  mode              offset prebyte step syntax            sample
    {CL_INHERENT,             MD_INHERENT,       0,    0,    0,    "inherent",       ""},
    {CL_PAGE2_INHERENT,       MD_INHERENT,       0,    0x18, 0,    "inherent",       ""},
    {CL_RELATIVE,             MD_RELATIVE,       0,    0,    0,    "rel",            "*"},
    {CL_GENERAL,              MD_IMM8,           0,    0,    0,    "#imm8",          "#1"},
    {CL_GENERAL,              MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_GENERAL,              MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_GENERAL,              MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_GENERAL,              MD_INDEXED_Y,      0x20, 0x18, 3,    "off,y",          "1,y"},
    {CL_NO_IMMEDIATE,         MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_NO_IMMEDIATE,         MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_NO_IMMEDIATE,         MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_NO_IMMEDIATE,         MD_INDEXED_Y,      0x20, 0x18, 3,    "off,y",          "1,y"},
    {CL_MEMORY_ONLY,          MD_EXTENDED,       0x10, 0,    0,    "extended",       "$1000"},
    {CL_MEMORY_ONLY,          MD_INDEXED_X,      0,    0,    0,    "off,x",          "1,x"},
    {CL_MEMORY_ONLY,          MD_INDEXED_Y,      0,    0x18, 1,    "off,y",          "1,y"},
    {CL_LONG_IMMEDIATE,       MD_IMM16,          0,    0,    0,    "#imm16",         "#$1234"},
    {CL_LONG_IMMEDIATE,       MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_LONG_IMMEDIATE,       MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_LONG_IMMEDIATE,       MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_LONG_IMMEDIATE,       MD_INDEXED_Y,      0x20, 0x18, 3,    "off,y",          "1,y"},
    {CL_BIT_BRANCH,           MD_BRANCH_DIRECT, -0x0C, 0,    0,    "dir mask rel",   "$10 $01 *"},
    {CL_BIT_BRANCH,           MD_BRANCH_X,       0,    0,    1,    "off,x mask rel", "1,x $01 *"},
    {CL_BIT_BRANCH,           MD_BRANCH_Y,       0,    0x18, 2,    "off,y mask rel", "1,y $01 *"},
    {CL_BIT_SET_CLEAR,        MD_BIT_DIRECT,    -0x08, 0,    0,    "dir mask",       "$10 $01"},
    {CL_BIT_SET_CLEAR,        MD_BIT_X,          0,    0,    1,    "off,x mask",     "1,x $01"},
    {CL_BIT_SET_CLEAR,        MD_BIT_Y,          0,    0x18, 2,    "off,y mask",     "1,y $01"},
    // The page 3 and page 4 classes: cpd, cpy, ldy, sty and the like, whose
    // cycle column already counts one prebyte.
    {CL_PAGE3_LONG_IMMEDIATE, MD_IMM16,          0,    0x1A, 0,    "#imm16",         "#$1234"},
    {CL_PAGE3_LONG_IMMEDIATE, MD_DIRECT,         0x10, 0x1A, 1,    "direct",         "$10"},
    {CL_PAGE3_LONG_IMMEDIATE, MD_EXTENDED,       0x30, 0x1A, 2,    "extended",       "$1000"},
    {CL_PAGE3_LONG_IMMEDIATE, MD_INDEXED_X,      0x20, 0x1A, 2,    "off,x",          "1,x"},
    {CL_PAGE3_LONG_IMMEDIATE, MD_INDEXED_Y,      0x20, 0xCD, 2,    "off,y",          "1,y"},
    {CL_X_LONG_IMMEDIATE,     MD_IMM16,          0,    0,    0,    "#imm16",         "#$1234"},
    {CL_X_LONG_IMMEDIATE,     MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_X_LONG_IMMEDIATE,     MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_X_LONG_IMMEDIATE,     MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_X_LONG_IMMEDIATE,     MD_INDEXED_Y,      0x20, 0xCD, 3,    "off,y",          "1,y"},
    {CL_X_NO_IMMEDIATE,       MD_DIRECT,         0x10, 0,    1,    "direct",         "$10"},
    {CL_X_NO_IMMEDIATE,       MD_EXTENDED,       0x30, 0,    2,    "extended",       "$1000"},
    {CL_X_NO_IMMEDIATE,       MD_INDEXED_X,      0x20, 0,    2,    "off,x",          "1,x"},
    {CL_X_NO_IMMEDIATE,       MD_INDEXED_Y,      0x20, 0xCD, 3,    "off,y",          "1,y"},
    {CL_Y_LONG_IMMEDIATE,     MD_IMM16,          0,    0x18, 0,    "#imm16",         "#$1234"},
    {CL_Y_LONG_IMMEDIATE,     MD_DIRECT,         0x10, 0x18, 1,    "direct",         "$10"},
    {CL_Y_LONG_IMMEDIATE,     MD_EXTENDED,       0x30, 0x18, 2,    "extended",       "$1000"},
    {CL_Y_LONG_IMMEDIATE,     MD_INDEXED_X,      0x20, 0x1A, 2,    "off,x",          "1,x"},
    {CL_Y_LONG_IMMEDIATE,     MD_INDEXED_Y,      0x20, 0x18, 2,    "off,y",          "1,y"},
    {CL_Y_NO_IMMEDIATE,       MD_DIRECT,         0x10, 0x18, 1,    "direct",         "$10"},
    {CL_Y_NO_IMMEDIATE,       MD_EXTENDED,       0x30, 0x18, 2,    "extended",       "$1000"},
    {CL_Y_NO_IMMEDIATE,       MD_INDEXED_X,      0x20, 0x1A, 2,    "off,x",          "1,x"},
    {CL_Y_NO_IMMEDIATE,       MD_INDEXED_Y,      0x20, 0x18, 2,    "off,y",          "1,y"},
};
// clang-format on
static_assert(forms_sound(hc11_forms, hc11_prebytes));

inline constexpr CpuDescription hc11_cpu{"68HC11", hc11_table, hc11_forms, {}, hc11_prebytes, true};
