// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lex.h"

// A keyword matches when the text is exactly the keyword or the keyword
// followed by a character that can end a word of an operand.
int head(const char* text, const char* keyword)
{
    while (*text != '\0' && *keyword != '\0' && *text == *keyword) {
        ++text;
        ++keyword;
    }
    if (*text == *keyword)
        return 1;
    if (*keyword == '\0' && any(static_cast<unsigned char>(*text), " \t\n,+-];*"))
        return 1;
    return 0;
}
