// SPDX-License-Identifier: GPL-3.0-or-later
// The object emitter: S1 records of at most 32 bytes, their checksums, the
// record break at a moved or wrapped location counter, and pass 1 silence.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/asm.h"
#include "support.h"

namespace {

class EmitTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Pass = 2;
        Objfil = std::tmpfile();
        ASSERT_NE(Objfil, nullptr);
    }

    void TearDown() override
    {
        std::fclose(Objfil);
        Objfil = nullptr;
        CoreTest::TearDown();
    }

    // Starts pass-2 output at an address, as org would.
    static void start_at(int address)
    {
        Pc = static_cast<std::uint16_t>(address);
        f_record();
    }

    static std::string object_text()
    {
        std::fflush(Objfil);
        std::rewind(Objfil);
        std::string text;
        for (int c; (c = std::getc(Objfil)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

    static std::string repeat(const std::string& s, int n)
    {
        std::string out;
        while (n-- > 0)
            out += s;
        return out;
    }
};

TEST_F(EmitTest, RecordOfTwoBytes)
{
    start_at(0x1000);
    emit(0x86);
    emit(0x01);
    f_record();
    // 05 + 10 + 00 + 86 + 01 = 9C, complement 63
    EXPECT_EQ(object_text(), "S1051000860163\n");
}

TEST_F(EmitTest, ThirtySecondByteEndsTheRecordAndOnlyTheLowSumCounts)
{
    for (int i = 0; i < 32; ++i)
        emit(0xFF);
    // 23 + 00 + 00 + 32 * FF = 2003: only its low byte 03 counts, so FC
    EXPECT_EQ(object_text(), "S1230000" + repeat("FF", 32) + "FC\n");
    EXPECT_EQ(E_total, 0);
    EXPECT_EQ(E_pc, 0x0020);
}

TEST_F(EmitTest, ThirtyThreeBytesSplitThirtyTwoAndOne)
{
    std::string data;
    for (int i = 0; i < 33; ++i)
        emit(i);
    f_record();
    for (int i = 0; i < 32; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", i);
        data += hex;
    }
    // 23 + sum(0..31) = 23 + 1F0 = 213 -> EC; then 04 + 00 + 20 + 20 = 44 -> BB
    EXPECT_EQ(object_text(), "S1230000" + data + "EC\nS104002020BB\n");
}

TEST_F(EmitTest, WrapFromFFFFEndsTheRecord)
{
    start_at(0xFFFE);
    emit(0xAA);
    emit(0xBB);
    EXPECT_EQ(Pc, 0x0000);
    emit(0xCC);
    f_record();
    // 05 + FF + FE + AA + BB = 367 -> 98; then 04 + 00 + 00 + CC = D0 -> 2F
    EXPECT_EQ(object_text(), "S105FFFEAABB98\nS1040000CC2F\n");
}

TEST_F(EmitTest, MovedLocationCounterStartsANewRecord)
{
    emit(1);
    emit(2);
    emit(3);
    start_at(0x0100);  // org $100
    emit(0x7E);
    f_record();
    f_record();  // nothing pending: nothing written
    // 06 + 00 + 00 + 01 + 02 + 03 = 0C -> F3; 04 + 01 + 00 + 7E = 83 -> 7C
    EXPECT_EQ(object_text(), "S1060000010203F3\nS10401007E7C\n");
}

TEST_F(EmitTest, ByteValuesKeepTheirLowEightBitsInUpperCaseHex)
{
    emit(0x1AB);
    emit(-1);
    eword(0x1234);
    eword(-2);
    f_record();
    // 09 + AB + FF + 12 + 34 + FF + FE = 3F6 -> 09
    EXPECT_EQ(object_text(), "S1090000ABFF1234FFFE09\n");
    EXPECT_EQ(P_total, 6);
    EXPECT_EQ(P_bytes[2], 0x12);
    EXPECT_EQ(P_bytes[3], 0x34);
    EXPECT_EQ(Pc, 6);
}

TEST_F(EmitTest, ListingKeepsSixtyFourBytesObjectGetsAll)
{
    for (int i = 0; i < 70; ++i)
        emit(0x5A);
    f_record();
    EXPECT_EQ(P_total, 64);
    // 23 + 00 + 00 + 32 * 5A = B63 -> 9C; 23 + 00 + 20 + B40 = B83 -> 7C;
    // 09 + 00 + 40 + 6 * 5A = 265 -> 9A
    EXPECT_EQ(object_text(), "S1230000" + repeat("5A", 32) + "9C\n" +
                                 "S1230020" + repeat("5A", 32) + "7C\n" +
                                 "S1090040" + repeat("5A", 6) + "9A\n");
}

TEST_F(EmitTest, PassOneOnlyCountsAddresses)
{
    Pass = 1;
    start_at(0x0200);
    for (int i = 0; i < 40; ++i)
        emit(i);
    eword(0x1234);
    f_record();
    EXPECT_EQ(Pc, 0x0200 + 42);
    EXPECT_EQ(E_pc, 0);
    EXPECT_EQ(E_total, 0);
    EXPECT_EQ(P_total, 0);
    EXPECT_EQ(object_text(), "");
}

}  // namespace
