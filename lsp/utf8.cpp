// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/utf8.h"

// Decodes one character at a time and checks it; the two functions below walk a text by adding the
// byte count it returns. A failed check yields one byte and one unit, so a walk always moves on
// and resumes at the very next byte.
Utf8Char utf8_char(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(pos);
    if (lead < 0x80)
        return {1, 1, true};
    std::size_t n;
    unsigned code;
    unsigned min;
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF; a stray
    // continuation byte is refused here as well.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return {1, 1, false};
    }
    if (pos + n > text.size())
        return {1, 1, false};
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned c = byte(pos + i);
        if ((c & 0xC0) != 0x80)
            return {1, 1, false};
        // Six bits per continuation byte: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = code << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {1, 1, false};
    return {n, code > 0xFFFF ? 2 : 1, true};
}

bool valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_char(text, i);
        if (!c.valid)
            return false;
        i += c.bytes;
    }
    return true;
}

std::size_t utf16_length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_char(text, i);
        // A four-byte character adds 2, while a sequence cut off after two bytes adds 1 for each
        // byte.
        units += static_cast<std::size_t>(c.units);
        i += c.bytes;
    }
    return units;
}
