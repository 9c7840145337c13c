// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/image.h"

namespace {

ImageFormat image_format(ObjectFormat f)
{
    switch (f) {
    case ObjectFormat::ascii_hex: return ImageFormat::ascii_hex;
    case ObjectFormat::binary: return ImageFormat::binary;
    case ObjectFormat::ihex: return ImageFormat::ihex;
    case ObjectFormat::srec: return ImageFormat::srec;
    case ObjectFormat::tektronix: return ImageFormat::tektronix;
    }
    return ImageFormat::none;
}

}  // namespace

ImageFormat image_format_named(std::string_view name)
{
    ObjectFormat f;
    return object_format_named(name, f) ? image_format(f) : ImageFormat::none;
}

ImageFormat image_format_for(std::string_view path)
{
    ObjectFormat f;
    return object_format_for(path, f) ? image_format(f) : ImageFormat::none;
}

ImageFormat image_format_of(std::string_view content)
{
    std::size_t i = 0;
    while (i < content.size() && (content[i] == ' ' || content[i] == '\t' || content[i] == '\r' || content[i] == '\n'))
        ++i;
    if (i == content.size())
        return i == 0 ? ImageFormat::binary : ImageFormat::srec;
    const char c = content[i];
    const char next = i + 1 < content.size() ? content[i + 1] : '\0';
    if (c == 'S' && next >= '0' && next <= '9')
        return ImageFormat::srec;
    if (c == ':')
        return ImageFormat::ihex;
    if (c == '/')
        return ImageFormat::tektronix;
    if (c == '\x02')
        return ImageFormat::ascii_hex;
    return ImageFormat::binary;
}
