// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an image file through the image module.
#pragma once

#include <string>

#include "disasm/image.h"

// Reads the image in content (the bytes of the file named display, or of
// standard input for "-") in format into image. A bad record ends the
// program with "display:LINE: error: ..." and status 1; any other
// failure returns false with the reason. base is -b's address, or -1.
bool read_image(const std::string& display, const std::string& content, ImageFormat format, long base, Image& image,
                std::string& failure);
