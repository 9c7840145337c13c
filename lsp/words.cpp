// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/words.h"

// Walks the line once, building the current word from plain, escaped and quoted pieces until a
// blank or the line's end closes it. On failure words keeps those finished before the error.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& problem)
{
    words.clear();
    std::string word;
    // Kept apart from the word's text so that '' or "" still yields an empty word.
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '\\') {
            if (++i == line.size()) {
                problem = "a backslash ends the line (lines do not continue)";
                return false;
            }
            word += line[i];
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) {
                problem = "a single quote is not closed";
                return false;
            }
            // Appended, not pushed, so touching pieces join: a'b c'd is the one word "ab cd".
            word += line.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size()) {
                    problem = "a double quote is not closed";
                    return false;
                }
                if (line[i] == '"')
                    break;
                // Only these four lose the backslash; "\n" keeps both characters.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '$' || line[i + 1] == '`' || line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
        } else {
            word += c;
        }
    }
    if (in_word)
        words.push_back(std::move(word));
    return true;
}
