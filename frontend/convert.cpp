// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/convert.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <srecord/memory/walker/writer.h>
#include <srecord/output/file/ascii_hex.h>
#include <srecord/output/file/binary.h>
#include <srecord/output/file/intel.h>
#include <srecord/output/file/tektronix.h>

#include "frontend/object_formats.h"
#include "frontend/srec_read.h"

// Its header is not installed; the library names the program so in the
// messages of a write that fails.
namespace srecord {
void progname_set(char* name);
}

namespace {

bool write_srec(std::string_view mout, const std::string& path, std::string& failure)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < mout.size();) {
        const ssize_t n = ::write(fd, mout.data() + done, mout.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (!ok)
        failure = std::strerror(errno);
    if (fd >= 0 && close(fd) != 0 && ok) {
        failure = std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool read_object(std::string_view mout, srecord::memory& memory, std::string& failure)
{
    if (const long bad = srec_read(mout, memory)) {
        failure = "the assembler's object file has a bad record on line " + std::to_string(bad);
        return false;
    }
    return true;
}

// The library's writer reports a failed write itself and ends the program
// with status 1; its last records are written when the writer is destroyed.
void put(const srecord::memory& memory, srecord::output::pointer out)
{
    static char name[] = "asm6801";
    srecord::progname_set(name);
    memory.walk(srecord::memory_walker_writer::create(out));
}

// A raw image from the lowest address written to the highest, gaps 0xFF.
bool write_binary(std::string_view mout, const std::string& path, std::string& failure)
{
    srecord::memory memory;
    if (!read_object(mout, memory, failure))
        return false;
    srecord::memory image;
    if (!memory.empty()) {
        const unsigned long low = memory.get_lower_bound();
        const unsigned long high = memory.get_upper_bound();
        for (unsigned long a = low; a < high; ++a)
            image.set(a - low, memory.set_p(a) ? memory.get(a) : 0xFF);
    }
    put(image, srecord::output_file_binary::create(path));
    return true;
}

template <srecord::output::pointer (*create)(const std::string&)>
bool write_with(std::string_view mout, const std::string& path, std::string& failure)
{
    srecord::memory memory;
    if (!read_object(mout, memory, failure))
        return false;
    srecord::output::pointer out = create(path);
    out->address_length_set(2);
    put(memory, out);
    return true;
}

using srecord::output_file_ascii_hex;
using srecord::output_file_intel;
using srecord::output_file_tektronix;

// In the order of ObjectFormat; the names are format_names'.
// clang-format off
// name         summary                                            writer, verbatim
constexpr std::array<Format, 5> table = {{
    {"ascii-hex", "ASCII-Hex for EPROM programmers (STX ... ETX)",   write_with<output_file_ascii_hex::create>, false},
    {"binary",    "raw image from the lowest address, gaps 0xFF",     write_binary, false},
    {"ihex",      "Intel HEX with 16-bit addresses",                  write_with<output_file_intel::create>, false},
    {"srec",      "Motorola S-records, as the assembler writes them", write_srec, true},
    {"tektronix", "Tektronix hex with 16-bit addresses",              write_with<output_file_tektronix::create>, false},
}};
// clang-format on

constexpr bool named_as_format_names()
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name != name_of(static_cast<ObjectFormat>(i)))
            return false;
    return std::size(format_names) == table.size();
}
static_assert(named_as_format_names(), "table[f] writes the format f, by its name");

const Format& writer_of(ObjectFormat f) { return table[static_cast<std::size_t>(f)]; }

}  // namespace

std::span<const Format> formats() { return table; }

const Format* format_named(std::string_view name)
{
    ObjectFormat f;
    return object_format_named(name, f) ? &writer_of(f) : nullptr;
}

const Format& format_for(std::string_view path)
{
    ObjectFormat f;
    return writer_of(object_format_for(path, f) ? f : ObjectFormat::srec);
}

std::string extension_names()
{
    std::string names;
    const std::size_t n = std::size(format_extensions);
    for (std::size_t i = 0; i < n; ++i) {
        const FormatWord& e = format_extensions[i];
        names += std::string(i == 0 ? "" : " ") + std::string(e.word);
        if (i + 1 == n || format_extensions[i + 1].format != e.format)
            names += " (" + std::string(name_of(e.format)) + (i + 1 == n ? ")" : "),");
    }
    return names;
}
