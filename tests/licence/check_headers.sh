#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file git tracks (committed or added) names its licence in an SPDX
# line within its first five lines, except the licence texts themselves and
# the fixtures that .reuse/dep5 lists after its first Files paragraph (their
# lines are compared byte for byte, so they cannot take a header).
#
# Usage: check_headers.sh   (exit status 77, skipped, outside a git checkout,
# unless ASM_REQUIRE_PEERS=1 asks for git, which makes it a failure)
set -u
# REUSE-IgnoreStart (the tag below is text to look for, not this file's own)
tag="SPDX-License-Identifier: GPL-3.0-or-later"
# REUSE-IgnoreEnd
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
if ! files=$(git ls-files 2>/dev/null); then
    [ "${ASM_REQUIRE_PEERS:-0}" = 1 ] && { echo "FAIL: git cannot list the files (ASM_REQUIRE_PEERS=1)"; exit 1; }
    echo "SKIP: not a git checkout"
    exit 77
fi

. "$root/tests/fail.sh"
mapfile -t exempt < <(awk '/^Files:/ && $2 != "*" { for (i = 2; i <= NF; i++) print $i }' .reuse/dep5)
exempt+=(LICENSE 'LICENSES/*' .reuse/dep5)

while IFS= read -r file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    for pattern in "${exempt[@]}"; do
        # shellcheck disable=SC2053  # the pattern is a glob on purpose
        [[ $file == $pattern ]] && continue 2
    done
    head -n 5 "$file" | grep -qF "$tag" || fail "$file: no '$tag' in its first five lines"
done <<< "$files"
checks_done
echo "licence headers: all files carry one"
