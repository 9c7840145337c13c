#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The C++ files of the folders below are laid out as .clang-format says:
# each passes clang-format --dry-run --Werror. Layouts kept by hand (aligned
# tables) are marked // clang-format off and on where they are. Needs
# clang-format 14 (other versions lay out differently).
#   check_format.sh SOURCE_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../require.sh"
. "$here/../fail.sh"
root=$(cd "${1:?usage: check_format.sh SOURCE_DIR}" && pwd) || exit 1
require_tools clang-format
version=$(clang-format --version)
[[ $version =~ version\ 14\. ]] || unavailable "clang-format 14 not installed (found: $version)"
cd "$root" || exit 1

folders=(core hc11 hd6301 devices disasm fuzz image output frontend traps lsp sim)
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
# A region left open would keep the rest of its file from the check.
for file in "${files[@]}"; do
    awk '/^ *\/\/ clang-format off/ { if (off) exit 1; off = 1 }
         /^ *\/\/ clang-format on/ { if (!off) exit 1; off = 0 }
         END { exit off }' "$file" || fail "$file: clang-format off and on not in pairs"
done
clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1 || fail "files not as .clang-format lays them out"
checks_done
echo "${#files[@]} files as laid out"
