// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/defines.h"

#include "core/lex.h"
#include "core/scan.h"

namespace {

bool read_number(std::string_view text, std::int16_t& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    int base = 10;
    if (!text.empty() && (text[0] == '$' || text[0] == '%' || text[0] == '@')) {
        base = text[0] == '$' ? 16 : text[0] == '%' ? 2 : 8;
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    long n = 0;
    for (char c : text) {
        const int d = digit_values.of[static_cast<unsigned char>(c)];
        if (d >= base)
            return false;
        n = n * base + d;
        if (n > 0xFFFF)
            return false;
    }
    if (negative && n > 0x8000)
        return false;
    value = static_cast<std::int16_t>(negative ? -n : n);
    return true;
}

bool good_name(std::string_view name, std::size_t name_max)
{
    if (name.empty() || name.size() > name_max || !alpha(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!alphan(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

bool read_define(std::string_view word, std::size_t name_max, engine::Language::Define& define, std::string& problem)
{
    const std::size_t eq = word.find('=');
    const std::string_view name = word.substr(0, eq);
    define.name = name;
    define.value = 1;
    if (!good_name(name, name_max)) {
        problem = "bad name in '-D " + std::string(word) +
                  "' (a letter, '.' or '_', then letters, digits, '.' or '_'; at most " + std::to_string(name_max) +
                  ")";
        return false;
    }
    if (eq != std::string_view::npos && !read_number(word.substr(eq + 1), define.value)) {
        problem = "bad value in '-D " + std::string(word) + "' (a number that fits 16 bits: 10, $0A, %1010, @12)";
        return false;
    }
    return true;
}
