#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cycle property: for straight-line code of every instruction form,
# sim6801's count of the run equals the running total of the bare
# assembler's listing with opt c, on both CPUs.
#   cycles.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../fail.sh"
build=$(cd "${1:?usage: cycles.sh BUILD_DIR}" && pwd) || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

for pair in 68hc11:asm68hc11 hd6301:asm6301; do
    cpu=${pair%%:*}
    asm=${pair#*:}
    dir=$work/$cpu
    mkdir -p "$dir"
    "$build/sim_forms" "$cpu" '$FF00' >"$dir/forms.asm" || { fail "$cpu: sim_forms failed"; continue; }
    (cd "$dir" && "$build/$asm" forms.asm >forms.lst) || { fail "$cpu: $asm failed: $(grep -i error "$dir/forms.lst" | head -3)"; continue; }
    # The total of the last instruction line: "[cc -  total]".
    total=$(sed -n 's/.*\[ *[0-9]* - *\([0-9]*\)\].*/\1/p' "$dir/forms.lst" | tail -1)
    lines=$(grep -c '\[ *[0-9]* - *[0-9]*\]' "$dir/forms.lst")
    registers=$("$build/sim6801" -m "$cpu" --exit '$FF00' --registers "$dir/m.out" 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "$cpu: sim6801 exit $status: $registers"
    counted=${registers##*cycles=}
    [ -n "$total" ] && [ "$counted" = "$total" ] ||
        fail "$cpu: sim6801 counted $counted cycles, the listing $total"
    echo "$cpu: $lines instructions, $counted cycles"
done
checks_done
