// SPDX-License-Identifier: GPL-3.0-or-later
#include "disasm/read_image.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include <srecord/input/file.h>
#include <srecord/input/file/ascii_hex.h>
#include <srecord/input/file/intel.h>
#include <srecord/input/file/tektronix.h>
#include <srecord/quit.h>
#include <srecord/record.h>

#include "output/output.h"

// The library has the S-record reader but does not install its header.
namespace srecord {
class input_file_motorola {
public:
    static input_file::pointer create(const std::string& file_name);
};
}  // namespace srecord

namespace {

// Reports the readers' complaints as the compilers do, with the image's
// name as the user gave it, and ends the run as a bad image.
class Quit final : public srecord::quit {
public:
    Quit(std::string display, std::string path) : display_(std::move(display)), path_(std::move(path)) {}
    void message_v(const char* fmt, va_list ap) override
    {
        char text[1024];
        std::vsnprintf(text, sizeof text, fmt, ap);
        std::string_view rest(text);
        long line = 0;
        // The readers say "PATH: LINE: message".
        if (rest.substr(0, path_.size() + 2) == path_ + ": ") {
            rest.remove_prefix(path_.size() + 2);
            std::size_t digits = 0;
            while (digits < rest.size() && digits < 15 && rest[digits] >= '0' && rest[digits] <= '9')
                line = line * 10 + (rest[digits++] - '0');
            if (digits > 0 && rest.substr(digits, 2) == ": ")
                rest.remove_prefix(digits + 2);
        }
        // The readers' warnings (a missing header record and the like)
        // change nothing in the image.
        if (rest.substr(0, 9) == "warning: ")
            return;
        std::fprintf(stderr, "%s:%ld: error: %.*s\n", display_.c_str(), line, static_cast<int>(rest.size()),
                     rest.data());
    }
    void exit(int) override { std::exit(1); }

private:
    std::string display_;
    std::string path_;
};

[[noreturn]] void bad_record(const std::string& display, long line, const char* what)
{
    std::fprintf(stderr, "%s:%ld: error: %s\n", display.c_str(), line, what);
    std::exit(1);
}

// Records the library would take at addresses above $FFFF, found by their
// type before the library reads them.
void refuse_wide_records(const std::string& display, const std::string& content, ImageFormat format)
{
    long line = 0;
    for (std::size_t at = 0; at < content.size();) {
        ++line;
        std::size_t nl = content.find('\n', at);
        if (nl == std::string::npos)
            nl = content.size();
        const std::string_view text(content.data() + at, nl - at);
        at = nl + 1;
        if (format == ImageFormat::srec && text.size() >= 2 && text[0] == 'S' && (text[1] == '2' || text[1] == '3'))
            bad_record(display, line, "an S2 or S3 record holds addresses above $FFFF");
        if (format == ImageFormat::ihex && text.size() >= 9 && text[0] == ':' && text[7] == '0' &&
            (text[8] == '2' || text[8] == '4'))
            bad_record(display, line, "an Intel HEX extended address record (type 02 or 04) leads above $FFFF");
    }
}

srecord::input::pointer open_reader(ImageFormat format, const std::string& path)
{
    switch (format) {
    case ImageFormat::ihex: return srecord::input_file_intel::create(path);
    case ImageFormat::ascii_hex: return srecord::input_file_ascii_hex::create(path);
    case ImageFormat::tektronix: return srecord::input_file_tektronix::create(path);
    default: return srecord::input_file_motorola::create(path);
    }
}

bool take_record(const srecord::record& r, Image& image, std::string& failure)
{
    if (r.get_type() == srecord::record::type_execution_start_address && r.get_address() != 0)
        image.had_start = true;
    if (r.get_type() != srecord::record::type_data)
        return true;
    const unsigned long address = r.get_address();
    if (address > 0xFFFF) {
        char where[16];
        std::snprintf(where, sizeof where, "%lX", address);
        failure = std::string("a record at $") + where + " is above $FFFF";
        return false;
    }
    for (std::size_t i = 0; i < r.get_length(); ++i)
        if (!put_byte(image, static_cast<unsigned>((address + i) & 0xFFFF), static_cast<std::uint8_t>(r.get_data(i)))) {
            char where[8];
            std::snprintf(where, sizeof where, "%04lX", (address + i) & 0xFFFF);
            failure = std::string("address $") + where + " is given two different bytes";
            return false;
        }
    return true;
}

}  // namespace

bool read_image(const std::string& display, const std::string& content, ImageFormat format, long base, Image& image,
                std::string& failure)
{
    if (format == ImageFormat::binary)
        return load_binary(content, base, image, failure);
    refuse_wide_records(display, content, format);
    // The readers take a file by name: a copy of the content stands for
    // standard input and for a pipe or device, which a second open would
    // find drained or wait on for ever.
    std::string path = display;
    static output::PrivateFile copy;  // the reader may end the program with exit()
    struct stat st {};
    if (display == "-" || stat(display.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (!output::make_private(copy, content, failure)) {
            failure = "cannot hold the image: " + failure;
            return false;
        }
        path = copy.path;
    }
    static Quit* quit = nullptr;
    quit = new Quit(display, path);
    srecord::input::pointer in = open_reader(format, path);
    in->set_quit(*quit);
    srecord::record r;
    while (in->read(r))
        if (!take_record(r, image, failure))
            in->fatal_error("%s", failure.c_str());  // with the record's line; does not return
    return true;
}
