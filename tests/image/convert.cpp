// SPDX-License-Identifier: GPL-3.0-or-later
// An image read from standard input in one format and written to standard
// output in another, for the comparison with srec_cat and srec_cmp:
//   image-convert IN OUT [BASE]
// IN and OUT are format names as asm6801 -O takes them; BASE, a binary's
// address. A bad image ends with LINE: MESSAGE on standard error, status 1.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "image/image.h"

int main(int argc, char** argv)
{
    ObjectFormat in;
    ObjectFormat out;
    if ((argc != 3 && argc != 4) || !object_format_named(argv[1], in) || !object_format_named(argv[2], out)) {
        std::fprintf(stderr, "usage: image-convert IN OUT [BASE]\n");
        return 2;
    }
    const std::string content((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    Image image;
    ImageError error;
    if (!read_image(content, in, argc == 4 ? std::strtol(argv[3], nullptr, 0) : -1, image, error)) {
        std::fprintf(stderr, "%ld: %s\n", error.line, error.message.c_str());
        return 1;
    }
    const std::string text = write_image(image, out);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
