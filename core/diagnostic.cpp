// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/diagnostic.h"

std::string bare_form(const engine::Diagnostic& d, const char* file_name)
{
    std::string text;
    if (d.severity != engine::Severity::fatal && d.line != 0) {
        if (file_name != nullptr) {
            text += file_name;
            text += ',';
        }
        text += std::to_string(d.line);
        text += ": ";
        if (d.severity == engine::Severity::warning)
            text += "Warning --- ";
    }
    text += d.message;
    text += '\n';
    return text;
}
