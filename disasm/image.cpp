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

ImageFormat image_format_of(std::string_view content) { return image_format(content_format(content)); }
