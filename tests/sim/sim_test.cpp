// SPDX-License-Identifier: GPL-3.0-or-later
// One instruction at a time, per group: the registers and memory before,
// after, and the flags, as the M68HC11 Reference Manual (appendix A) and the
// HD6301V1 data sheet give them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "sim/dispatch.h"
#include "sim/machine.h"
#include "sim/run.h"

namespace {

using namespace sim;

constexpr std::uint8_t H = CC_H, I = CC_I, N = CC_N, Z = CC_Z, V = CC_V, C = CC_C, S = CC_S, X = CC_X;
// The HD6301's CC: its top two bits read as 1s.
constexpr std::uint8_t HD = 0xC0;

struct Regs {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t sp = 0x01FF;
    std::uint8_t cc = 0;
};

using Bytes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

struct Case {
    const char* what;
    std::vector<std::uint8_t> code;  // at $C000
    Regs in;
    Regs out;
    std::uint16_t pc = 0;  // after; 0: the address after the code
    Bytes mem_in = {};
    Bytes mem_out = {};
    unsigned cycles = 0;  // 0: not checked here
};

constexpr std::uint16_t ORIGIN = 0xC000;

// Runs the case's one instruction: the cycle limit of 1 stops the run
// before the next.
void check(engine::Cpu chip, const Case& c)
{
    static const Machine fresh;
    M = fresh;
    M.chip = chip;
    const char* missing = nullptr;
    ASSERT_TRUE(build_dispatch(chip, missing)) << missing;
    for (std::size_t i = 0; i < c.code.size(); ++i)
        M.mem[ORIGIN + i] = c.code[i];
    for (const auto& [address, value] : c.mem_in)
        M.mem[address] = value;
    M.r.a = c.in.a;
    M.r.b = c.in.b;
    set_cc_bits(c.in.cc);
    M.r.x = c.in.x;
    M.r.y = c.in.y;
    M.r.sp = c.in.sp;
    M.r.pc = ORIGIN;
    M.max_cycles = 1;
    run(nullptr);
    const std::uint16_t pc = c.pc != 0 ? c.pc : static_cast<std::uint16_t>(ORIGIN + c.code.size());
    char got[128];
    char want[128];
    const auto show = [](char* out, const Regs& r, unsigned pc) {
        std::snprintf(out, 128, "a=%02X b=%02X x=%04X y=%04X sp=%04X cc=%02X pc=%04X", r.a, r.b, r.x, r.y, r.sp, r.cc,
                      pc);
    };
    show(got, {M.r.a, M.r.b, M.r.x, M.r.y, M.r.sp, cc()}, M.r.pc);
    show(want, c.out, pc);
    EXPECT_STREQ(got, want) << c.what;
    for (const auto& [address, value] : c.mem_out)
        EXPECT_EQ(M.mem[address], value) << c.what << " at $" << std::hex << address;
    if (c.cycles != 0) {
        EXPECT_EQ(M.cycles, c.cycles) << c.what;
    }
}

void check_all(engine::Cpu chip, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        check(chip, c);
}

const auto hc11 = engine::Cpu::hc11;
const auto hd6301 = engine::Cpu::hd6301;

TEST(Arithmetic, AddSubtractCompare)
{
    check_all(
        hc11,
        {
            // H is the carry out of bit 3; addition alone sets it.
            {"adda #$01", {0x8B, 0x01}, {.a = 0x0F}, {.a = 0x10, .cc = H}},
            {"adda #$80", {0x8B, 0x80}, {.a = 0x80}, {.a = 0x00, .cc = Z | V | C}},
            {"adca #$00", {0x89, 0x00}, {.a = 0xFF, .cc = C}, {.a = 0x00, .cc = H | Z | C}},
            {"aba", {0x1B}, {.a = 0x08, .b = 0x08}, {.a = 0x10, .b = 0x08, .cc = H}},
            // Subtraction leaves H as it was.
            {"suba #$01", {0x80, 0x01}, {.a = 0x00, .cc = H}, {.a = 0xFF, .cc = H | N | C}},
            {"suba #$01 V", {0x80, 0x01}, {.a = 0x80}, {.a = 0x7F, .cc = V}},
            {"sbca #$00", {0x82, 0x00}, {.a = 0x00, .cc = C}, {.a = 0xFF, .cc = N | C}},
            {"sba", {0x10}, {.a = 0x01, .b = 0x02}, {.a = 0xFF, .b = 0x02, .cc = N | C}},
            {"cmpa #$05", {0x81, 0x05}, {.a = 0x05}, {.a = 0x05, .cc = Z}},
            {"cba", {0x11}, {.a = 0x02, .b = 0x02}, {.a = 0x02, .b = 0x02, .cc = Z}},
            {"nega $80", {0x40}, {.a = 0x80}, {.a = 0x80, .cc = N | V | C}},
            {"nega $00", {0x40}, {.a = 0x00, .cc = C}, {.a = 0x00, .cc = Z}},
            // inc and dec keep C.
            {"inca", {0x4C}, {.a = 0x7F, .cc = C}, {.a = 0x80, .cc = N | V | C}},
            {"deca", {0x4A}, {.a = 0x80}, {.a = 0x7F, .cc = V}},
            {"decb", {0x5A}, {.b = 0x01}, {.b = 0x00, .cc = Z}},
            {"inc 16,x", {0x6C, 0x10}, {.x = 0x0030}, {.x = 0x0030, .cc = Z}, 0, {{0x0040, 0xFF}}, {{0x0040, 0x00}}},
            {"neg $0040", {0x70, 0x00, 0x40}, {}, {.cc = N | C}, 0, {{0x0040, 0x01}}, {{0x0040, 0xFF}}},
            {"addd #$0001", {0xC3, 0x00, 0x01}, {.a = 0x7F, .b = 0xFF}, {.a = 0x80, .b = 0x00, .cc = N | V}},
            {"subd #$0001", {0x83, 0x00, 0x01}, {}, {.a = 0xFF, .b = 0xFF, .cc = N | C}},
            {"cpx #$1000", {0x8C, 0x10, 0x00}, {.x = 0x0FFF}, {.x = 0x0FFF, .cc = N | C}},
            {"cpd #$0001", {0x1A, 0x83, 0x00, 0x01}, {.b = 0x01}, {.b = 0x01, .cc = Z}},
            {"cpy #$8000", {0x18, 0x8C, 0x80, 0x00}, {}, {.cc = N | V | C}},
            {"cpx 0,y",
             {0xCD, 0xAC, 0x00},
             {.x = 0x1234, .y = 0x0040},
             {.x = 0x1234, .y = 0x0040, .cc = Z},
             0,
             {{0x0040, 0x12}, {0x0041, 0x34}}},
            {"cpd 0,y",
             {0xCD, 0xA3, 0x00},
             {.a = 0x12, .b = 0x34, .y = 0x0040},
             {.a = 0x12, .b = 0x34, .y = 0x0040, .cc = Z},
             0,
             {{0x0040, 0x12}, {0x0041, 0x34}}},
            {"abx", {0x3A}, {.b = 0xFF, .x = 0xFF01, .cc = Z}, {.b = 0xFF, .x = 0x0000, .cc = Z}},
            {"aby", {0x18, 0x3A}, {.b = 0x80, .y = 0x0080}, {.b = 0x80, .y = 0x0100}},
        });
}

TEST(Arithmetic, MultiplyDivideDecimal)
{
    check_all(hc11, {
                        // mul: C is bit 7 of B, Z is left alone.
                        {"mul", {0x3D}, {.a = 0x05, .b = 0x03, .cc = Z | C}, {.a = 0x00, .b = 0x0F, .cc = Z}},
                        {"mul C", {0x3D}, {.a = 0x10, .b = 0x08}, {.a = 0x00, .b = 0x80, .cc = C}},
                        {"mul $FF", {0x3D}, {.a = 0xFF, .b = 0xFF}, {.a = 0xFE, .b = 0x01}},
                        // daa after $09 + $08 (A = $11, H): $17.
                        {"daa H", {0x19}, {.a = 0x11, .cc = H}, {.a = 0x17, .cc = H}},
                        // after $45 + $55 = $9A: $00 and a decimal carry.
                        {"daa both", {0x19}, {.a = 0x9A}, {.a = 0x00, .cc = Z | C}},
                        // after $50 + $50 = $A0: $00 and a decimal carry.
                        {"daa high", {0x19}, {.a = 0xA0}, {.a = 0x00, .cc = Z | C}},
                        {"daa nothing", {0x19}, {.a = 0x42, .cc = V}, {.a = 0x42}},
                        // idiv: X = D / X, D = remainder.
                        {"idiv", {0x02}, {.b = 0x07, .x = 0x0002, .cc = V}, {.b = 0x01, .x = 0x0003}},
                        {"idiv Z", {0x02}, {.b = 0x01, .x = 0x0002}, {.b = 0x01, .x = 0x0000, .cc = Z}},
                        {"idiv by 0", {0x02}, {.a = 0x12, .b = 0x34}, {.a = 0x12, .b = 0x34, .x = 0xFFFF, .cc = C}},
                        // fdiv: X = D * 65536 / X.
                        {"fdiv", {0x03}, {.b = 0x01, .x = 0x0002}, {.x = 0x8000}},
                        {"fdiv 1/$FFFF", {0x03}, {.b = 0x01, .x = 0xFFFF}, {.b = 0x01, .x = 0x0001}},
                        {"fdiv V", {0x03}, {.b = 0x02, .x = 0x0002}, {.b = 0x02, .x = 0xFFFF, .cc = V}},
                        {"fdiv by 0", {0x03}, {}, {.x = 0xFFFF, .cc = V | C}},
                    });
}

TEST(Logic, LogicalShiftRotate)
{
    check_all(hc11, {
                        {"anda #$0F", {0x84, 0x0F}, {.a = 0xF0, .cc = V | C}, {.a = 0x00, .cc = Z | C}},
                        {"oraa #$80", {0x8A, 0x80}, {.a = 0x01}, {.a = 0x81, .cc = N}},
                        {"eora #$FF", {0x88, 0xFF}, {.a = 0x0F}, {.a = 0xF0, .cc = N}},
                        {"bita #$80", {0x85, 0x80}, {.a = 0x7F}, {.a = 0x7F, .cc = Z}},
                        {"coma", {0x43}, {.a = 0x00}, {.a = 0xFF, .cc = N | C}},
                        {"clra", {0x4F}, {.a = 0x55, .cc = N | V | C}, {.a = 0x00, .cc = Z}},
                        {"tsta", {0x4D}, {.a = 0x80, .cc = V | C}, {.a = 0x80, .cc = N}},
                        // Shifts: C the bit out, V = N xor C.
                        {"asla", {0x48}, {.a = 0x81}, {.a = 0x02, .cc = V | C}},
                        {"asra", {0x47}, {.a = 0x81}, {.a = 0xC0, .cc = N | C}},
                        {"lsra", {0x44}, {.a = 0x01}, {.a = 0x00, .cc = Z | V | C}},
                        {"rola", {0x49}, {.a = 0x80, .cc = C}, {.a = 0x01, .cc = V | C}},
                        {"rora", {0x46}, {.a = 0x01, .cc = C}, {.a = 0x80, .cc = N | C}},
                        {"asld", {0x05}, {.a = 0x80, .b = 0x01}, {.a = 0x00, .b = 0x02, .cc = V | C}},
                        {"lsrd", {0x04}, {.b = 0x01}, {.cc = Z | V | C}},
                        {"asl $0040", {0x78, 0x00, 0x40}, {}, {.cc = N | V}, 0, {{0x0040, 0x40}}, {{0x0040, 0x80}}},
                        {"clr $0040", {0x7F, 0x00, 0x40}, {}, {.cc = Z}, 0, {{0x0040, 0x12}}, {{0x0040, 0x00}}},
                    });
}

TEST(Bits, SetClearBranch68HC11)
{
    check_all(
        hc11,
        {
            {"bset $40 $81", {0x14, 0x40, 0x81}, {.cc = V | C}, {.cc = N | C}, 0, {{0x0040, 0x01}}, {{0x0040, 0x81}}},
            {"bclr 5,x $01",
             {0x1D, 0x05, 0x01},
             {.x = 0x003B},
             {.x = 0x003B, .cc = Z},
             0,
             {{0x0040, 0x01}},
             {{0x0040, 0x00}}},
            {"bset 0,y $80", {0x18, 0x1C, 0x00, 0x80}, {.y = 0x0040}, {.y = 0x0040, .cc = N}, 0, {}, {{0x0040, 0x80}}},
            // brset: every bit of the mask set; brclr: every one clear.
            {"brset taken", {0x12, 0x40, 0x03, 0x04}, {}, {}, 0xC008, {{0x0040, 0x07}}},
            {"brset not", {0x12, 0x40, 0x03, 0x04}, {.cc = Z}, {.cc = Z}, 0, {{0x0040, 0x05}}},
            {"brclr back", {0x13, 0x40, 0x03, 0xFC}, {}, {}, 0xC000, {{0x0040, 0x04}}},
            {"brclr 0,x not", {0x1F, 0x00, 0x80, 0x02}, {.x = 0x0040}, {.x = 0x0040}, 0, {{0x0040, 0x80}}},
            {"brclr 0,y", {0x18, 0x1F, 0x00, 0x80, 0x02}, {.y = 0x0040}, {.y = 0x0040}, 0xC007},
        });
}

TEST(Bits, MaskInstructionsHD6301)
{
    check_all(
        hd6301,
        {
            {"aim #$0F,$40", {0x71, 0x0F, 0x40}, {.cc = HD | C}, {.cc = HD | C}, 0, {{0x0040, 0xF3}}, {{0x0040, 0x03}}},
            {"oim #$80,5,x",
             {0x62, 0x80, 0x05},
             {.x = 0x003B, .cc = HD | V},
             {.x = 0x003B, .cc = HD | N},
             0,
             {{0x0040, 0x01}},
             {{0x0040, 0x81}}},
            {"eim #$FF,$40", {0x75, 0xFF, 0x40}, {.cc = HD}, {.cc = HD | Z}, 0, {{0x0040, 0xFF}}, {{0x0040, 0x00}}},
            {"tim #$80,$40", {0x7B, 0x80, 0x40}, {.cc = HD}, {.cc = HD | N}, 0, {{0x0040, 0x80}}, {{0x0040, 0x80}}},
            {"xgdx",
             {0x18},
             {.a = 0x12, .b = 0x34, .x = 0x5678, .cc = HD},
             {.a = 0x56, .b = 0x78, .x = 0x1234, .cc = HD}},
            {"tap", {0x06}, {.cc = HD | 0x3F}, {.cc = HD}},
            {"mul", {0x3D}, {.a = 0x10, .b = 0x08, .cc = HD}, {.a = 0x00, .b = 0x80, .cc = HD | C}},
        });
}

TEST(Data, LoadStoreTransferStack)
{
    check_all(
        hc11,
        {
            {"ldaa #$80", {0x86, 0x80}, {.cc = V | C}, {.a = 0x80, .cc = N | C}},
            {"staa $0040", {0xB7, 0x00, 0x40}, {.a = 0x00}, {.cc = Z}, 0, {{0x0040, 0x55}}, {{0x0040, 0x00}}},
            {"ldd #$8000", {0xCC, 0x80, 0x00}, {}, {.a = 0x80, .cc = N}},
            {"std $40",
             {0xDD, 0x40},
             {.a = 0x12, .b = 0x34},
             {.a = 0x12, .b = 0x34},
             0,
             {},
             {{0x40, 0x12}, {0x41, 0x34}}},
            {"ldy 0,x",
             {0x1A, 0xEE, 0x00},
             {.x = 0x0040},
             {.x = 0x0040, .y = 0xFF00, .cc = N},
             0,
             {{0x40, 0xFF}, {0x41, 0x00}}},
            {"sty $40", {0x18, 0xDF, 0x40}, {.y = 0x0000}, {.cc = Z}, 0, {{0x40, 0xAA}}, {{0x40, 0x00}, {0x41, 0x00}}},
            // A word at $FFFF wraps to $0000.
            {"ldx $FFFF", {0xFE, 0xFF, 0xFF}, {}, {.x = 0x1234}, 0, {{0xFFFF, 0x12}, {0x0000, 0x34}}},
            {"stx $FFFF",
             {0xFF, 0xFF, 0xFF},
             {.x = 0xABCD},
             {.x = 0xABCD, .cc = N},
             0,
             {},
             {{0xFFFF, 0xAB}, {0x0000, 0xCD}}},
            {"ldd $FFFE", {0xFC, 0xFF, 0xFE}, {}, {.a = 0x80, .b = 0x01, .cc = N}, 0, {{0xFFFE, 0x80}, {0xFFFF, 0x01}}},
            {"tab", {0x16}, {.a = 0x00, .b = 0x11}, {.cc = Z}},
            {"tpa", {0x07}, {.cc = 0xD0}, {.a = 0xD0, .cc = 0xD0}},
            // tap can clear X, never set it.
            {"tap", {0x06}, {.a = 0xFF}, {.a = 0xFF, .cc = static_cast<std::uint8_t>(0xFF & ~X)}},
            {"xgdx", {0x8F}, {.a = 0x12, .b = 0x34, .x = 0x5678}, {.a = 0x56, .b = 0x78, .x = 0x1234}},
            {"xgdy", {0x18, 0x8F}, {.a = 0x12, .b = 0x34, .y = 0x5678}, {.a = 0x56, .b = 0x78, .y = 0x1234}},
            {"pshx", {0x3C}, {.x = 0x1234}, {.x = 0x1234, .sp = 0x01FD}, 0, {}, {{0x01FF, 0x34}, {0x01FE, 0x12}}},
            {"pulx", {0x38}, {.sp = 0x01FD}, {.x = 0xABCD, .sp = 0x01FF}, 0, {{0x01FE, 0xAB}, {0x01FF, 0xCD}}},
            {"psha", {0x36}, {.a = 0x42}, {.a = 0x42, .sp = 0x01FE}, 0, {}, {{0x01FF, 0x42}}},
            {"tsx", {0x30}, {.sp = 0x01FD}, {.x = 0x01FE, .sp = 0x01FD}},
            {"txs", {0x35}, {.x = 0x0200}, {.x = 0x0200, .sp = 0x01FF}},
            {"inx", {0x08}, {.x = 0xFFFF, .cc = N | C}, {.x = 0x0000, .cc = N | Z | C}},
            {"dey", {0x18, 0x09}, {.y = 0x0002, .cc = Z}, {.y = 0x0001}},
            {"des", {0x34}, {.cc = Z}, {.sp = 0x01FE, .cc = Z}},
        });
}

TEST(Flow, BranchesCallsReturns)
{
    check_all(hc11,
              {
                  {"bra *", {0x20, 0xFE}, {}, {}, 0xC000},
                  {"bhi taken", {0x22, 0x02}, {}, {}, 0xC004},
                  {"bhi not", {0x22, 0x02}, {.cc = Z}, {.cc = Z}},
                  {"bls C", {0x23, 0x02}, {.cc = C}, {.cc = C}, 0xC004},
                  {"bge N V", {0x2C, 0x02}, {.cc = N | V}, {.cc = N | V}, 0xC004},
                  {"blt N", {0x2D, 0x02}, {.cc = N}, {.cc = N}, 0xC004},
                  {"bgt not", {0x2E, 0x02}, {.cc = N}, {.cc = N}},
                  {"ble Z", {0x2F, 0x02}, {.cc = Z}, {.cc = Z}, 0xC004},
                  {"beq not", {0x27, 0x02}, {}, {}},
                  {"brn", {0x21, 0x02}, {}, {}},
                  {"bsr", {0x8D, 0x10}, {}, {.sp = 0x01FD}, 0xC012, {}, {{0x01FF, 0x02}, {0x01FE, 0xC0}}},
                  {"jsr $D000", {0xBD, 0xD0, 0x00}, {}, {.sp = 0x01FD}, 0xD000, {}, {{0x01FF, 0x03}, {0x01FE, 0xC0}}},
                  {"jmp 2,x", {0x6E, 0x02}, {.x = 0x1000}, {.x = 0x1000}, 0x1002},
                  {"rts", {0x39}, {.sp = 0x01FD}, {.sp = 0x01FF}, 0x1234, {{0x01FE, 0x12}, {0x01FF, 0x34}}},
              });
}

// The vectors: 68HC11 swi $FFF6, illegal opcode $FFF8; HD6301 swi $FFFA,
// trap $FFEE.
TEST(Flow, InterruptsAndTraps)
{
    const Bytes vectors = {{0xFFF6, 0xD1}, {0xFFF7, 0x00}, {0xFFF8, 0xD2}, {0xFFF9, 0x00},
                           {0xFFFA, 0xD3}, {0xFFFB, 0x00}, {0xFFEE, 0xD4}, {0xFFEF, 0x00}};
    // PC, Y, X, A, B, CC down from SP.
    const Bytes hc11_stack = {{0x01FF, 0x01}, {0x01FE, 0xC0}, {0x01FD, 0x44}, {0x01FC, 0x33}, {0x01FB, 0x22},
                              {0x01FA, 0x11}, {0x01F9, 0xAA}, {0x01F8, 0xBB}, {0x01F7, 0x00}};
    Regs in{.a = 0xAA, .b = 0xBB, .x = 0x1122, .y = 0x3344};
    Regs out = in;
    out.sp = 0x01F6;
    out.cc = I;
    check_all(hc11, {{"swi", {0x3F}, in, out, 0xD100, vectors, hc11_stack, 14}});
    // An illegal opcode stacks its own address, the prebyte's if it has one.
    Bytes at_opcode = hc11_stack;
    at_opcode[0].second = 0x00;
    check_all(hc11, {
                        {"illegal $00", {0x00}, in, out, 0xD200, vectors, at_opcode, 14},
                        {"$18 $00", {0x18, 0x00}, in, out, 0xD200, vectors, at_opcode, 14},
                        {"$CD $86", {0xCD, 0x86}, in, out, 0xD200, vectors, at_opcode, 14},
                    });
    Regs in6301{.a = 0xAA, .b = 0xBB, .x = 0x1122, .cc = HD};
    Regs out6301 = in6301;
    out6301.sp = 0x01F8;
    out6301.cc = HD | I;
    const Bytes stack6301 = {{0x01FF, 0x00}, {0x01FE, 0xC0}, {0x01FD, 0x22}, {0x01FC, 0x11},
                             {0x01FB, 0xAA}, {0x01FA, 0xBB}, {0x01F9, HD}};
    check_all(hd6301, {{"trap", {0x00}, in6301, out6301, 0xD400, vectors, stack6301, 12}});
    Bytes after_swi = stack6301;
    after_swi[0].second = 0x01;
    check_all(hd6301, {{"swi", {0x3F}, in6301, out6301, 0xD300, vectors, after_swi, 12}});
}

TEST(Flow, ReturnFromInterrupt)
{
    // CC, B, A, X, Y, PC up from SP; X is kept clear although stacked set.
    const Bytes frame = {{0x01F7, 0xD5}, {0x01F8, 0xBB}, {0x01F9, 0xAA}, {0x01FA, 0x11}, {0x01FB, 0x22},
                         {0x01FC, 0x33}, {0x01FD, 0x44}, {0x01FE, 0xE1}, {0x01FF, 0x23}};
    check_all(hc11, {{"rti",
                      {0x3B},
                      {.sp = 0x01F6},
                      {.a = 0xAA, .b = 0xBB, .x = 0x1122, .y = 0x3344, .sp = 0x01FF, .cc = 0x95},
                      0xE123,
                      frame}});
}

TEST(Flow, StopObeysTheSBit)
{
    check(hc11, {"stop, S set", {0xCF}, {.cc = S}, {.cc = S}});
    EXPECT_EQ(M.stop, STOP_LIMIT);
    check(hc11, {"stop", {0xCF}, {}, {}});
    EXPECT_EQ(M.stop, STOP_HALT);
    check(hc11, {"wai, I set", {0x3E}, {.cc = I}, {.sp = 0x01F6, .cc = I}});
    EXPECT_EQ(M.stop, STOP_HALT);
}

// Every form the decoder knows runs: a form without its handler would
// stop the dispatch table being built.
TEST(Dispatch, EveryFormHasAHandler)
{
    for (const auto chip : {hc11, hd6301}) {
        const char* missing = nullptr;
        EXPECT_TRUE(build_dispatch(chip, missing)) << (missing != nullptr ? missing : "");
    }
}

}  // namespace
