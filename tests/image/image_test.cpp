// SPDX-License-Identifier: GPL-3.0-or-later
// The image module: each reader's records and its faults, each writer's
// exact text, and reading back what a writer wrote.
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/image.h"

namespace {

using Bytes = std::vector<std::pair<unsigned, int>>;

Bytes contents(const Image& image)
{
    Bytes out;
    for (unsigned a = 0; a < 0x10000; ++a)
        if (image.has(a))
            out.emplace_back(a, image.at(a));
    return out;
}

Bytes read_ok(std::string_view text, ObjectFormat format, long base = -1)
{
    Image image;
    ImageError error;
    EXPECT_TRUE(read_image(text, format, base, image, error)) << text << ": " << error.message;
    return contents(image);
}

// The line of the first fault, 0 when there is none.
long fault_line(std::string_view text, ObjectFormat format)
{
    Image image;
    ImageError error;
    return read_image(text, format, -1, image, error) ? 0 : error.line;
}

TEST(ImageRead, SrecRecordsAtTheirAddresses)
{
    // 86 01 at 1000; 39 at E007 then one at 0000 (two files, a jump back).
    EXPECT_EQ(read_ok("S1051000860163\nS104E00739DB\nS104000001FA\nS9030000FC\n", ObjectFormat::srec),
              (Bytes{{0x0000, 0x01}, {0x1000, 0x86}, {0x1001, 0x01}, {0xE007, 0x39}}));
    EXPECT_EQ(read_ok("", ObjectFormat::srec), Bytes{});
    // A header, carriage returns, a blank line and an S2 record below $10000.
    EXPECT_EQ(read_ok("S00600004844521B\r\nS1051000860163\r\n\r\nS20500200039A1\n", ObjectFormat::srec),
              (Bytes{{0x1000, 0x86}, {0x1001, 0x01}, {0x2000, 0x39}}));
    // 11 22 33 from FFFE: the third byte lands at 0000.
    EXPECT_EQ(read_ok("S106FFFE11223396\n", ObjectFormat::srec),
              (Bytes{{0x0000, 0x33}, {0xFFFE, 0x11}, {0xFFFF, 0x22}}));
}

TEST(ImageRead, IntelExtendedAddressOfZero)
{
    // srec_cat -intel's default: a linear base of 0 first.
    EXPECT_EQ(read_ok(":020000040000FA\n:02E00000860197\n:00000001FF\n", ObjectFormat::ihex),
              (Bytes{{0xE000, 0x86}, {0xE001, 0x01}}));
    // After a segment address, 11 22 from FFFF: the 22 wraps to 0000.
    EXPECT_EQ(read_ok(":020000020000FC\n:02FFFF001122CD\n", ObjectFormat::ihex),
              (Bytes{{0x0000, 0x22}, {0xFFFF, 0x11}}));
    EXPECT_EQ(read_ok(":020000020000FC\n:01F00000AA65\n:04000005E000000017\n:00000001FF\n:01F10000AA64\n",
                      ObjectFormat::ihex),
              (Bytes{{0xF000, 0xAA}}));
}

TEST(ImageRead, OtherFormats)
{
    EXPECT_EQ(read_ok("/E00002108601"
                      "0F\n/F0000110AA14\n/00000000\n",
                      ObjectFormat::tektronix),
              (Bytes{{0xE000, 0x86}, {0xE001, 0x01}, {0xF000, 0xAA}}));
    EXPECT_EQ(read_ok("junk\n\x02 $AE000,\n86 01 $AF000,\nAA \x03\n$S0131,\n", ObjectFormat::ascii_hex),
              (Bytes{{0xE000, 0x86}, {0xE001, 0x01}, {0xF000, 0xAA}}));
    EXPECT_EQ(read_ok("\x02 86,01%02'\x03", ObjectFormat::ascii_hex), (Bytes{{0, 0x86}, {1, 0x01}, {2, 0x02}}));
    EXPECT_EQ(read_ok("\x39\x01", ObjectFormat::binary), (Bytes{{0xFFFE, 0x39}, {0xFFFF, 0x01}}));
    EXPECT_EQ(read_ok("\x39", ObjectFormat::binary, 0x8000), (Bytes{{0x8000, 0x39}}));
}

// A record of 255 data bytes, the most a count can say, from $1000: the
// bytes 00 to FE.
TEST(ImageRead, RecordsOfTheLargestCount)
{
    std::string data;
    unsigned data_sum = 0;
    unsigned digit_sum = 0;
    for (unsigned b = 0; b < 255; ++b) {
        static constexpr char hex[] = "0123456789ABCDEF";
        data += hex[b >> 4];
        data += hex[b & 0xF];
        data_sum += b;
        digit_sum += (b >> 4) + (b & 0xF);
    }
    char sum[3];
    // Intel HEX: the count FF, 10 00, type 00 and the bytes, negated.
    std::snprintf(sum, sizeof sum, "%02X", -(0xFF + 0x10 + data_sum) & 0xFF);
    Bytes expected;
    for (unsigned b = 0; b < 255; ++b)
        expected.emplace_back(0x1000 + b, b);
    EXPECT_EQ(read_ok(":FF100000" + data + sum + "\n", ObjectFormat::ihex), expected);
    // Tektronix: the digits of 1000FF sum to $1F; the data's, on their own.
    std::snprintf(sum, sizeof sum, "%02X", digit_sum & 0xFF);
    EXPECT_EQ(read_ok("/1000FF1F" + data + sum + "\n", ObjectFormat::tektronix), expected);
    // One byte more than the count can say.
    EXPECT_EQ(fault_line(":FF100000" + data + "00" + sum + "\n", ObjectFormat::ihex), 1);
}

TEST(ImageRead, FaultsAreNamedByLine)
{
    const std::pair<std::string_view, std::pair<ObjectFormat, long>> cases[] = {
        {"S1051000860164\n", {ObjectFormat::srec, 1}},                        // checksum
        {"S9030000FC\nS1061000860163\n", {ObjectFormat::srec, 2}},            // count says 3 data bytes, 2 given
        {"S1051000860163\nS10510008G0163\n", {ObjectFormat::srec, 2}},        // not a hex digit
        {"S105100086016\n", {ObjectFormat::srec, 1}},                         // odd number of digits
        {"S1021000ED\n", {ObjectFormat::srec, 1}},                            // too short for an address
        {"S9040000FB\n", {ObjectFormat::srec, 1}},                            // a count one more than the bytes
        {"S1041000AA41\nS1041000BB30\n", {ObjectFormat::srec, 2}},            // two different bytes at 1000
        {"S1051000AABB85\nS208010000112233444C\n", {ObjectFormat::srec, 2}},  // above $FFFF
        {"S20600FFFF1122C8\n", {ObjectFormat::srec, 1}},                      // 00FFFF, then 010000
        {":020000040001F9\n:01000000AA55\n", {ObjectFormat::ihex, 2}},        // linear base $10000
        {":020000021000EC\n:01000000AA55\n", {ObjectFormat::ihex, 2}},        // segment $1000: $10000
        {":02FFFF001122CD\n", {ObjectFormat::ihex, 1}},                       // 22 at $10000
        {":020000040000FA\n:02FFFF001122CD\n", {ObjectFormat::ihex, 2}},      // a linear base: the same
        {":01F00000AA66\n", {ObjectFormat::ihex, 1}},                         // checksum
        {":01F00006AA5F\n", {ObjectFormat::ihex, 1}},                         // no such type
        {"/F0000110AA15\n", {ObjectFormat::tektronix, 1}},                    // data checksum
        {"/F0000111AA14\n", {ObjectFormat::tektronix, 1}},                    // header checksum
        {"\x02 86 01 \x03\n", {ObjectFormat::ascii_hex, 0}},                  // fine
        {"\x02 86\n01 $S0088,\n", {ObjectFormat::ascii_hex, 2}},              // checksum
        {"\x02 86 $Q12,\n", {ObjectFormat::ascii_hex, 1}},                    // no such command
        {"\x02 $A10000,\n86\n", {ObjectFormat::ascii_hex, 2}},                // above $FFFF
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fault_line(text, expected.first), expected.second) << text;
    Image image;
    ImageError error;
    EXPECT_FALSE(read_image(std::string(0x10001, '\0'), ObjectFormat::binary, -1, image, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.message, "a binary of 65537 bytes does not fit below $10000");
    EXPECT_FALSE(read_image(std::string(2, '\0'), ObjectFormat::binary, 0xFFFF, image, error));
    // A base no caller should pass still fails cleanly, with no overflow.
    EXPECT_FALSE(read_image(std::string(2, '\0'), ObjectFormat::binary, LONG_MAX, image, error));
}

// 86 01 at E000 and AA at F000, in every format.
TEST(ImageWrite, EachFormatsText)
{
    Image image;
    image.byte[0xE000] = 0x86;
    image.byte[0xE001] = 0x01;
    image.byte[0xF000] = 0xAA;
    EXPECT_EQ(write_image(image, ObjectFormat::srec), "S105E000860193\nS104F000AA61\nS9030000FC\n");
    EXPECT_EQ(write_image(image, ObjectFormat::ihex), ":02E00000860197\n:01F00000AA65\n:00000001FF\n");
    EXPECT_EQ(write_image(image, ObjectFormat::tektronix), "/E00002108601"
                                                           "0F\n/F0000110AA14\n/00000000\n");
    EXPECT_EQ(write_image(image, ObjectFormat::ascii_hex), "\x02 $AE000,\n86 01 $AF000,\nAA \x03\n$S0131,\n");
    std::string binary(0x1001, '\x00');
    binary[0] = '\x86';
    binary[1] = '\x01';
    for (std::size_t i = 2; i < 0x1000; ++i)
        binary[i] = '\x55';
    binary[0x1000] = '\xAA';
    EXPECT_EQ(write_image(image, ObjectFormat::binary, 0x55), binary);
    EXPECT_EQ(write_image(Image{}, ObjectFormat::binary), "");
    EXPECT_EQ(write_image(Image{}, ObjectFormat::ascii_hex), "\x03\n$S0000,\n");
}

TEST(ImageWrite, LongRunsAreCutEvery32Bytes)
{
    Image image;
    for (unsigned a = 0xFFD0; a <= 0xFFFF; ++a)
        image.byte[a] = 0;
    const std::string text = write_image(image, ObjectFormat::ihex);
    EXPECT_EQ(text.substr(0, 9), ":20FFD000");
    EXPECT_EQ(text.substr(text.find('\n') + 1, 9), ":10FFF000");
    // 16 bytes a line: the 17th goes on the next.
    std::string ascii = write_image(image, ObjectFormat::ascii_hex);
    EXPECT_EQ(ascii.substr(0, 10 + 48), "\x02 $AFFD0,\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n");
}

// Whatever a writer writes, its reader reads back as the same image.
TEST(ImageRoundTrip, EveryFormatReadsBackItsOwnText)
{
    std::mt19937 random(6801);
    for (int round = 0; round < 40; ++round) {
        Image image;
        for (int run = 0; run < 6; ++run) {
            const unsigned start = random() & 0xFFFF;
            const unsigned length = random() % 100 + 1;
            for (unsigned a = start; a < start + length && a <= 0xFFFF; ++a)
                image.byte[a] = static_cast<std::int16_t>(random() & 0xFF);
        }
        for (ObjectFormat f :
             {ObjectFormat::srec, ObjectFormat::ihex, ObjectFormat::tektronix, ObjectFormat::ascii_hex}) {
            Image back;
            ImageError error;
            ASSERT_TRUE(read_image(write_image(image, f), f, -1, back, error)) << error.line << ": " << error.message;
            EXPECT_EQ(contents(back), contents(image)) << name_of(f);
        }
    }
}

}  // namespace
