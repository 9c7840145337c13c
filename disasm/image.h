// SPDX-License-Identifier: GPL-3.0-or-later
// A ROM image (the image module's), and how dis6801 tells its format.
#pragma once

#include <string_view>

#include "image/image.h"

// The formats an image is read in, as -I names them.
enum class ImageFormat { srec, ihex, binary, ascii_hex, tektronix, none };
ImageFormat image_format_named(std::string_view name);
// From the name's extension as asm6801 gives its outputs', else none.
ImageFormat image_format_for(std::string_view path);
// From the first bytes of the content.
ImageFormat image_format_of(std::string_view content);
