#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The C++ files of the folders below are laid out as .clang-format says:
# each passes clang-format --dry-run --Werror, but for the layouts kept by
# hand that kept.diff records change for change, and the files that hold only
# a data table. Needs clang-format 14 (other versions lay out differently).
#   check_format.sh SOURCE_DIR           the check
#   check_format.sh SOURCE_DIR --print   what kept.diff would hold today
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
. "$here/../fail.sh"
root=$(cd "${1:?usage: check_format.sh SOURCE_DIR [--print]}" && pwd) || exit 1
require_tools clang-format
version=$(clang-format --version)
[[ $version =~ version\ 14\. ]] || unavailable "clang-format 14 not installed (found: $version)"
cd "$root" || exit 1

folders=(core hc11 hd6301 disasm fuzz image output frontend traps lsp)
# One sorted table each, one row a line, aligned under a comment naming the
# columns, and no logic: their columns are wider than any option makes them.
tables=" core/pseudo_table.cpp hc11/table.cpp hd6301/table.cpp "

# changes FILE: what the formatter would change, without line numbers, so
# that an edit elsewhere in the file does not move the record.
changes() { diff "$1" <(clang-format --style=file "$1") | sed -E 's/^[0-9,]+[acd][0-9,]+$/@@/'; }

mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
kept=$(grep -v '^#' "$here/kept.diff")
actual=""
clean=()
for file in "${files[@]}"; do
    [[ $tables == *" $file "* ]] && continue
    grep -qxF "=== $file" <<<"$kept" || clean+=("$file")
    change=$(changes "$file")
    [ -z "$change" ] || actual+="=== $file"$'\n'"$change"$'\n'
done
if [ "${2:-}" = --print ]; then
    printf '%s' "$actual"
    exit 0
fi

clang-format --style=file --dry-run --Werror "${clean[@]}" 2>&1 || fail "files not as .clang-format lays them out"
differences=$(diff <(printf "%s" "$kept") <(printf "%s" "${actual%$'\n'}"))
[ -z "$differences" ] ||
    fail "layouts kept by hand differ from kept.diff (< recorded, > today):"$'\n'"$differences"
checks_done
echo "${#files[@]} files as laid out"
