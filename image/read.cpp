// SPDX-License-Identifier: GPL-3.0-or-later
// The readers. An image comes from anywhere (a ROM dump, another tool, a
// user's editor), so every field is checked before it is used: the count
// against the digits there, the checksum, the address against $FFFF.
#include <cstdio>

#include "image/image.h"

namespace {

// Each byte's value as a hex digit, -1 for any other byte.
constexpr auto hex_value = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    return t;
}();

int digit(char c) { return hex_value[static_cast<unsigned char>(c)]; }

// The bytes that the hex pairs of text spell, at most the 260 of an Intel
// HEX or Tektronix record of 255 data bytes; false when text is not whole
// hex pairs or holds more.
struct Record {
    std::uint8_t byte[255 + 5];
    std::size_t size = 0;
};
bool hex_bytes(std::string_view text, Record& r)
{
    if (text.size() % 2 != 0 || text.size() / 2 > sizeof r.byte)
        return false;
    int bad = 0;
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = digit(text[2 * i]);
        const int lo = digit(text[2 * i + 1]);
        bad |= hi | lo;
        r.byte[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    r.size = text.size() / 2;
    return bad >= 0;
}

std::string hex4(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04lX", value & 0xFFFF);
    return text;
}

// The one place bytes go into the image: "" or what is wrong.
struct Loader {
    Image& image;
    std::string put(unsigned long address, const std::uint8_t* bytes, std::size_t count, bool wraps, const char* above)
    {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned long at = address + i;
            if (wraps)
                at &= 0xFFFF;
            if (at > 0xFFFF)
                return above;
            std::int16_t& b = image.byte[at];
            if (b >= 0 && b != bytes[i])
                return "address $" + hex4(at) + " is given two different bytes";
            b = bytes[i];
        }
        return "";
    }
};

// The lines of text, without their line ends, numbered from 1; a reader
// returns "" or what is wrong with the line.
template <class Read>
bool each_line(std::string_view text, ImageError& error, Read read)
{
    long number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        bool stop = false;
        error.message = read(line, stop);
        if (!error.message.empty()) {
            error.line = number;
            return false;
        }
        if (stop)
            break;
    }
    return true;
}

// S0 header, S1/S2/S3 data with 2, 3 or 4 address bytes, S5/S6 counts,
// S7/S8/S9 start addresses; lines of other text are passed over.
std::string srec_line(std::string_view line, Loader& load)
{
    if (line.empty() || line[0] != 'S')
        return "";
    Record r;
    if (line.size() < 2 || line[1] < '0' || line[1] > '9' || !hex_bytes(line.substr(2), r))
        return "not an S-record";
    const int type = line[1] - '0';
    constexpr int address_size[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    const std::size_t size = static_cast<std::size_t>(address_size[type]);
    if (size == 0 || r.size < size + 2 || r.byte[0] != r.size - 1)
        return "an S-record whose count is not its length";
    unsigned sum = 0;
    for (std::size_t i = 0; i < r.size; ++i)
        sum += r.byte[i];
    if ((sum & 0xFF) != 0xFF)
        return "checksum mismatch";
    unsigned long address = 0;
    for (std::size_t i = 1; i <= size; ++i)
        address = address << 8 | r.byte[i];
    if (type >= 7)
        load.image.had_start = load.image.had_start || address != 0;
    if (type < 1 || type > 3)
        return "";
    return load.put(address, r.byte + 1 + size, r.size - size - 2, type == 1,
                    "an S2 or S3 record holds addresses above $FFFF");
}

// Data (00), end (01), the extended segment (02) and linear (04)
// addresses, and the start addresses (03, 05). After a segment address a
// data record's address wraps within its 64 KiB segment; otherwise it runs
// on past $FFFF, as the format has it.
struct Intel {
    unsigned long base = 0;
    bool segmented = false;  // the last extended address was type 02
    bool extended = false;   // an extended address was given
    std::string line(std::string_view text, Loader& load, bool& stop)
    {
        if (text.empty() || text[0] != ':')
            return "";
        Record r;
        if (!hex_bytes(text.substr(1), r) || r.size < 5 || r.byte[0] != r.size - 5)
            return "an Intel HEX record whose count is not its length";
        unsigned sum = 0;
        for (std::size_t i = 0; i < r.size; ++i)
            sum += r.byte[i];
        if ((sum & 0xFF) != 0)
            return "checksum mismatch";
        const unsigned offset = static_cast<unsigned>(r.byte[1] << 8 | r.byte[2]);
        const std::uint8_t* data = r.byte + 4;
        const std::size_t count = r.byte[0];
        switch (r.byte[3]) {
        case 0:
            for (std::size_t i = 0; i < count; ++i) {
                const std::string wrong =
                    load.put(segmented ? base + ((offset + i) & 0xFFFF) : base + offset + i, data + i, 1, false,
                             extended ? "a record after an extended address record (type 02 or 04) lands above $FFFF"
                                      : "an Intel HEX record runs past $FFFF");
                if (!wrong.empty())
                    return wrong;
            }
            return "";
        case 1: stop = true; return "";
        case 2:
        case 4:
            if (count != 2)
                return "an extended address record holds two bytes";
            base = static_cast<unsigned long>(data[0] << 8 | data[1]) << (r.byte[3] == 2 ? 4 : 16);
            segmented = r.byte[3] == 2;
            extended = true;
            return "";
        case 3:
        case 5:
            if (count != 4)
                return "a start address record holds four bytes";
            load.image.had_start = load.image.had_start || (data[0] | data[1] | data[2] | data[3]) != 0;
            return "";
        default: return "an Intel HEX record of unknown type";
        }
    }
};

// "/", address, count, the sum of their digits, then the bytes and the sum
// of theirs; a count of 0 gives the start address, "//" ends the file.
std::string tektronix_line(std::string_view line, Loader& load, bool& stop)
{
    if (line.empty() || line[0] != '/')
        return "";
    if (line.substr(0, 2) == "//") {
        stop = true;
        return "";
    }
    Record r;
    if (!hex_bytes(line.substr(1), r) || r.size < 4 || (r.byte[2] != 0 && r.size != r.byte[2] + 5u) ||
        (r.byte[2] == 0 && r.size != 4))
        return "a Tektronix record whose count is not its length";
    const auto digits = [](const std::uint8_t* b, std::size_t n) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += (b[i] >> 4) + (b[i] & 0xF);
        return sum & 0xFF;
    };
    if (digits(r.byte, 3) != r.byte[3] || (r.byte[2] != 0 && digits(r.byte + 4, r.byte[2]) != r.byte[r.size - 1]))
        return "checksum mismatch";
    const unsigned address = static_cast<unsigned>(r.byte[0] << 8 | r.byte[1]);
    if (r.byte[2] == 0) {
        load.image.had_start = load.image.had_start || address != 0;
        return "";
    }
    return load.put(address, r.byte + 4, r.byte[2], true, "");
}

// After an STX: hex pairs, each followed by a space, a comma, a "%" or a
// "'"; "$AHHHH," sets the address, "$SHHHH," checks the 16-bit sum of the
// bytes so far; an ETX ends the data. Text before the STX is passed over.
struct AsciiHex {
    bool started = false;
    unsigned long address = 0;
    unsigned sum = 0;
    std::string line(std::string_view text, Loader& load, bool& stop)
    {
        std::size_t i = 0;
        if (!started) {
            i = text.find('\x02');
            if (i == std::string_view::npos)
                return "";
            started = true;
            ++i;
        }
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\x03') {
                stop = true;
                return "";
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == ',' || c == '%' || c == '\'') {
                ++i;
            } else if (c == '$') {
                if (i + 1 >= text.size() || (text[i + 1] != 'A' && text[i + 1] != 'S'))
                    return "an ASCII-Hex command other than $A or $S";
                unsigned long value = 0;
                std::size_t j = i + 2;
                for (; j < text.size() && j < i + 10 && digit(text[j]) >= 0; ++j)
                    value = value << 4 | static_cast<unsigned long>(digit(text[j]));
                if (j == i + 2 || j >= text.size() || (text[j] != ',' && text[j] != '.'))
                    return "an ASCII-Hex command without its hex value and comma";
                if (text[i + 1] == 'A')
                    address = value;
                else if ((value & 0xFFFF) != (sum & 0xFFFF))
                    return "checksum mismatch";
                i = j + 1;
            } else if (i + 1 < text.size() && digit(c) >= 0 && digit(text[i + 1]) >= 0) {
                const std::uint8_t b = static_cast<std::uint8_t>(digit(c) << 4 | digit(text[i + 1]));
                const std::string wrong = load.put(address, &b, 1, false, "an ASCII-Hex byte lands above $FFFF");
                if (!wrong.empty())
                    return wrong;
                sum += b;
                ++address;
                i += 2;
            } else {
                return "not ASCII-Hex";
            }
        }
        return "";
    }
};

bool binary(std::string_view content, long base, Image& image, ImageError& error)
{
    const long size = static_cast<long>(content.size());
    const bool given = base >= 0;
    if (!given)
        base = 0x10000 - size;
    if (size > 0x10000 || base < 0 || base > 0x10000 - size) {
        error.message = "a binary of " + std::to_string(size) + " bytes does not fit below $10000" +
                        (given && size <= 0x10000 ? " at that address" : "");
        return false;
    }
    for (long i = 0; i < size; ++i)
        image.byte[static_cast<std::size_t>(base + i)] =
            static_cast<unsigned char>(content[static_cast<std::size_t>(i)]);
    return true;
}

}  // namespace

ObjectFormat content_format(std::string_view content)
{
    std::size_t i = 0;
    while (i < content.size() && (content[i] == ' ' || content[i] == '\t' || content[i] == '\r' || content[i] == '\n'))
        ++i;
    if (i == content.size())
        return i == 0 ? ObjectFormat::binary : ObjectFormat::srec;
    const char c = content[i];
    const char next = i + 1 < content.size() ? content[i + 1] : '\0';
    if (c == 'S' && next >= '0' && next <= '9')
        return ObjectFormat::srec;
    if (c == ':')
        return ObjectFormat::ihex;
    if (c == '/')
        return ObjectFormat::tektronix;
    if (c == '\x02')
        return ObjectFormat::ascii_hex;
    return ObjectFormat::binary;
}

bool read_image(std::string_view content, ObjectFormat format, long base, Image& image, ImageError& error)
{
    Loader load{image};
    error = {};
    switch (format) {
    case ObjectFormat::binary: return binary(content, base, image, error);
    case ObjectFormat::srec:
        return each_line(content, error, [&](std::string_view line, bool&) { return srec_line(line, load); });
    case ObjectFormat::ihex: {
        Intel intel;
        return each_line(content, error,
                         [&](std::string_view line, bool& stop) { return intel.line(line, load, stop); });
    }
    case ObjectFormat::tektronix:
        return each_line(content, error,
                         [&](std::string_view line, bool& stop) { return tektronix_line(line, load, stop); });
    case ObjectFormat::ascii_hex: {
        AsciiHex reader;
        return each_line(content, error,
                         [&](std::string_view line, bool& stop) { return reader.line(line, load, stop); });
    }
    }
    return true;
}
