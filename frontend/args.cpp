// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/args.h"

ArgReader::ArgReader(std::span<char* const> args, std::string_view shorts, std::span<const LongOption> longs)
    : args_(args), shorts_(shorts), longs_(longs)
{
}

int ArgReader::next()
{
    value = {};
    text = {};
    if (letters_ != nullptr && *letters_ != '\0')
        return short_option();
    letters_ = nullptr;
    while (index_ < args_.size()) {
        const char* word = args_[index_++];
        if (files_only_ || word[0] != '-' || word[1] == '\0') {
            value = word;
            return 1;
        }
        if (word[1] != '-') {
            word_ = word;
            letters_ = word + 1;
            return short_option();
        }
        if (word[2] != '\0')
            return long_option(word);
        files_only_ = true;
    }
    return -1;
}

int ArgReader::short_option()
{
    const char c = *letters_++;
    const std::size_t at = shorts_.find(c);
    if (c == ':' || at == std::string_view::npos) {
        unknown_ = std::string("-") + c;
        text = unknown_;
        return '?';
    }
    if (at + 1 >= shorts_.size() || shorts_[at + 1] != ':')
        return c;
    // The value is the rest of the word, or else the next word, whatever it is.
    if (*letters_ != '\0') {
        value = letters_;
        letters_ = nullptr;
        return c;
    }
    letters_ = nullptr;
    if (index_ < args_.size()) {
        value = args_[index_++];
        return c;
    }
    text = word_;
    return ':';
}

int ArgReader::long_option(const char* word)
{
    const std::string_view body(word + 2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    // An exact name, else the one a prefix begins; where it begins several,
    // a word whose others are it and a dash on (format, format-tabs) is it.
    const LongOption* found = nullptr;
    for (const LongOption& o : longs_)
        if (o.name == name || (o.name.starts_with(name) && (found == nullptr || o.name.size() < found->name.size())))
            found = &o;
    const auto of_word = [](std::string_view other, std::string_view word) {
        return other == word || (other.starts_with(word) && other[word.size()] == '-');
    };
    bool alone = found != nullptr;
    for (const LongOption& o : longs_)
        if (found != nullptr && found->name != name && o.name.starts_with(name) && !of_word(o.name, found->name))
            alone = false;
    text = word;
    if (!alone)
        return '?';
    if (!found->takes_value && equals != std::string_view::npos) {
        text = std::string_view(word, 2 + equals);
        return '=';
    }
    if (!found->takes_value)
        return found->code;
    if (equals != std::string_view::npos) {
        value = body.substr(equals + 1);
        return found->code;
    }
    if (index_ >= args_.size())
        return ':';
    value = args_[index_++];
    return found->code;
}
