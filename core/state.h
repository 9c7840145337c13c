// SPDX-License-Identifier: GPL-3.0-or-later
// The one assembler state of a run: every global the core and the back ends
// share, the opcode-table record with its class codes, and the hooks a back
// end supplies at link time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "core/ns.h"

// ---- Opcode-table record and class codes ---------------------------------

// The first eight bytes of a name packed high byte first, zero-padded: the
// integers sort as the names do by byte value. No row's mnemonic is longer
// than seven bytes (sorted_strictly checks it), so a row's key ends in a zero
// byte, which the key of a longer name never does, and one integer
// comparison per step decides the lookup.
constexpr std::uint64_t mnemonic_key(const char* name)
{
    std::uint64_t key = 0;
    int i = 0;
    for (; i < 8 && name[i] != '\0'; ++i)
        key = key << 8 | static_cast<unsigned char>(name[i]);
    return i == 0 ? 0 : key << (8 * (8 - i));
}

struct OpEntry {
    const char* mnemonic;   // lower case
    std::uint8_t op_class;  // CL_ code
    std::uint16_t opcode;   // base opcode, or pseudo-op number for CL_PSEUDO
    std::uint8_t cycles;    // base cycle count, 0 for pseudo-ops
    // The lookup's own: mne_look bisects by it. Derived from the mnemonic;
    // a table never writes it.
    std::uint64_t key = mnemonic_key(mnemonic);
};

enum : std::uint8_t {
    CL_INHERENT = 0x00,
    CL_GENERAL = 0x01,
    CL_RELATIVE = 0x03,
    CL_NO_IMMEDIATE = 0x06,
    CL_PAGE2_INHERENT = 0x0D,
    CL_MEMORY_ONLY = 0x0F,
    CL_LONG_IMMEDIATE = 0x10,
    CL_BIT_BRANCH = 0x11,
    CL_BIT_SET_CLEAR = 0x12,
    CL_PAGE3_LONG_IMMEDIATE = 0x13,
    CL_X_LONG_IMMEDIATE = 0x14,
    CL_X_NO_IMMEDIATE = 0x15,
    CL_Y_LONG_IMMEDIATE = 0x16,
    CL_Y_NO_IMMEDIATE = 0x17,
    CL_MASK_MEMORY = 0x21,
    CL_PSEUDO = 0x23,
};

ASM_BEGIN

// ---- Hooks bound at link time by the back end ----------------------------

// The program's opcode table, sorted by mnemonic; each program binds it to
// its back end's table in that back end's hooks.cpp.
extern const std::span<const OpEntry> table;
void localinit();
void do_op(int opcode, int op_class);
// A character constant above 0x7F is sign-extended when this is true.
extern const bool Char_signed;

ASM_END

// ---- Fixed sizes ----------------------------------------------------------

// clang-format off
inline constexpr int LINE_SIZE = 256;     // Line and Operand
inline constexpr int LABEL_SIZE = 16;     // 15 characters and the terminator
#ifdef ASM_ENGINE
inline constexpr int LABEL_ROOM = 64;     // asm6801's names: 63 characters
#else
inline constexpr int LABEL_ROOM = LABEL_SIZE;
#endif
inline constexpr int OP_SIZE = 10;        // 9 characters and the terminator
inline constexpr int LINE_ROOM = 254;     // bytes 0..253 are all a read may use
inline constexpr int E_MAX = 32;          // data bytes of one S1 record
inline constexpr int P_MAX = 64;          // bytes listed for one line
inline constexpr int FWD_SLOTS = 500;     // forward references, end marker included
// clang-format on

// ---- Symbol table and forward-reference records ---------------------------

// file and line say where the symbol was defined (the file's 1-based number).
struct SymEntry {
    char* name;
    std::int16_t value;
    std::int32_t file;
    std::int64_t line;
};

// Line numbers and the error count are 64 bits wide: a run past 2^31 lines
// or errors must neither wrap nor read as success.
struct FwdRef {
    std::int32_t file;
    std::int64_t line;
};

// ---- The assembler state ---------------------------------------------------

ASM_BEGIN

inline std::int64_t Line_num = 0;
inline std::int64_t Err_count = 0;
inline char Line[LINE_SIZE];
inline char Label[LABEL_ROOM];
inline char Op[OP_SIZE];
inline char Operand[LINE_SIZE];
inline const char* Optr = Operand;
inline std::int16_t Result = 0;
inline int Force_word = 0;
inline int Force_byte = 0;
inline std::uint16_t Pc = 0;
inline std::uint16_t Old_pc = 0;
inline std::int16_t Last_sym = 0;
inline int Pass = 0;
inline int N_files = 0;
inline std::FILE* Fd = nullptr;
inline int Cfn = 0;
inline std::int32_t Ffn = 0;
inline std::int64_t F_ref = 0;
inline const char* const* Gargv = nullptr;
// Sources given as text rather than by a file to read (the engine's): entry
// Cfn, when Held is set and that entry's data is not null, is the text.
inline const std::string_view* Held = nullptr;
inline int E_total = 0;
// Object and listing bytes are kept as bytes: only their low 8 bits are
// ever written.
inline std::uint8_t E_bytes[E_MAX];
inline std::uint16_t E_pc = 0;
inline int Lflag = 0;
inline int P_force = 0;
inline int P_total = 0;
inline std::uint8_t P_bytes[P_MAX];
inline int Cflag = 0;
inline int Cycles = 0;
inline std::int32_t Ctotal = 0;
inline std::FILE* Objfil = nullptr;
inline constexpr char Obj_name[6] = "m.out";
inline FwdRef* Fbase = nullptr;
inline FwdRef* Fnext = nullptr;
inline int Fleft = 0;

ASM_END
