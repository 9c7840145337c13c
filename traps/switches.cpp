// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <iterator>

#include "traps/traps.h"

namespace {

constexpr const char* names[] = {
    "parentheses",  "precedence",      "char-quote",        "label-colon",     "comment",
    "opt-case",     "number-prefix",   "bset-comma",        "lost-line",       "cr-line-ends",
    "bom",          "address-wrap",    "comment-continued", "complement",      "shift",
    "high-byte",    "immediate-range", "overflow",          "number-suffix",   "fcc-list",
    "double-quote", "trailing-comma",  "operand-blank",     "opt-list",        "org-label",
    "bit-direct",   "comma-blank",     "direct-star",       "missing-operand", "number-digit",
};
static_assert(std::size(names) == warning_count);

}  // namespace

const char* warning_name(Warning w) { return names[static_cast<std::size_t>(w)]; }

const std::span<const char* const> trap_names{names};

TrapSwitches::TrapSwitches() : on_(std::size(names), true), error_(std::size(names), as_all) {}

namespace {

std::size_t name_index(std::string_view name)
{
    return static_cast<std::size_t>(std::find(std::begin(names), std::end(names), name) - std::begin(names));
}

}  // namespace

bool TrapSwitches::set_error(std::string_view name, Error value)
{
    const std::size_t i = name_index(name);
    if (i == std::size(names))
        return false;
    error_[i] = value;
    if (value == yes)
        on_[i] = true;
    return true;
}

bool TrapSwitches::set(std::string_view option)
{
    if (option == "error" || option == "no-error") {
        all_error_ = option == "error";
        return true;
    }
    if (option.starts_with("error="))
        return set_error(option.substr(6), yes);
    if (option.starts_with("no-error="))
        return set_error(option.substr(9), no);
    const bool value = !option.starts_with("no-");
    if (!value)
        option.remove_prefix(3);
    if (option == "traps" || option == "all" || option == "extra") {
        on_.assign(on_.size(), value);
        return true;
    }
    const std::size_t i = name_index(option);
    if (i == std::size(names))
        return false;
    on_[i] = value;
    return true;
}

bool TrapSwitches::any() const { return std::find(on_.begin(), on_.end(), true) != on_.end(); }

bool TrapSwitches::on(std::string_view name) const
{
    const std::size_t i = name_index(name);
    return i < on_.size() && on_[i];
}

bool TrapSwitches::fails(const char* name) const
{
    const std::size_t i = name == nullptr ? error_.size() : name_index(name);
    return i < error_.size() && error_[i] != as_all ? error_[i] == yes : all_error_;
}
