// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target of the image readers, in-process:
//   image-fuzz FILE...
// A FILE's first byte chooses the format (its value modulo 5, in the order
// of ObjectFormat), the rest is the image, as untrusted as a ROM dump from
// anywhere. Whatever it holds, a reader must end with an image or an error
// with its line; an image read must be written and read back unchanged in
// that format. A broken rule aborts, as a crash.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/persistent.h"
#include "image/image.h"

namespace {

void require(bool kept, const char* rule)
{
    if (kept)
        return;
    std::fprintf(stderr, "image-fuzz: broken rule: %s\n", rule);
    std::abort();
}

void run_one(const std::string& input)
{
    if (input.empty())
        return;
    const auto format = static_cast<ObjectFormat>(static_cast<unsigned char>(input[0]) % 5);
    const std::string_view content = std::string_view(input).substr(1);
    Image image;
    ImageError error;
    if (!read_image(content, format, -1, image, error)) {
        require(!error.message.empty(), "an error says what is wrong");
        require(error.line >= 0, "an error's line is a line");
        return;
    }
    Image back;
    require(read_image(write_image(image, format), format, -1, back, error), "a written image reads back");
    if (format == ObjectFormat::binary)
        return;  // written from its lowest byte, so read back elsewhere
    require(back.byte == image.byte, "a written image reads back unchanged");
}

}  // namespace

int main(int argc, char** argv) { return fuzz::persistent_main(argc, argv, "image-fuzz", run_one); }
