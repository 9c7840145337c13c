// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/read_image.h"

#include <cstdio>
#include <cstdlib>

namespace {

ObjectFormat object_format(ImageFormat f)
{
    switch (f) {
    case ImageFormat::ihex: return ObjectFormat::ihex;
    case ImageFormat::binary: return ObjectFormat::binary;
    case ImageFormat::ascii_hex: return ObjectFormat::ascii_hex;
    case ImageFormat::tektronix: return ObjectFormat::tektronix;
    case ImageFormat::srec:
    case ImageFormat::none: break;
    }
    return ObjectFormat::srec;
}

}  // namespace

bool read_image(const std::string& display, const std::string& content, ImageFormat format, long base, Image& image,
                std::string& failure)
{
    ImageError error;
    if (read_image(content, object_format(format), base, image, error))
        return true;
    if (error.line == 0) {
        failure = error.message;
        return false;
    }
    std::fprintf(stderr, "%s:%ld: error: %s\n", display.c_str(), error.line, error.message.c_str());
    std::exit(1);
}
