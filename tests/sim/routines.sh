#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Routines with known answers: each source under routines/ is assembled by
# the bare assembler of each CPU its header names and run by sim6801 with
# the header's options; standard error and the status must be as the
# header says ("stderr.CPU:" where the CPUs differ).
#   routines.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../fail.sh"
build=$(cd "${1:?usage: routines.sh BUILD_DIR}" && pwd) || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

header() { sed -n "s/^\* $1: //p" "$2"; }

for source in "$here"/routines/*.asm; do
    name=$(basename "$source" .asm)
    read -r -a args <<<"$(header sim "$source")"
    for cpu in $(header cpu "$source"); do
        asm=asm68hc11
        [ "$cpu" = hd6301 ] && asm=asm6301
        dir=$work/$name.$cpu
        mkdir -p "$dir"
        cp "$source" "$dir/"
        if ! (cd "$dir" && "$build/$asm" "$name.asm" >listing); then
            fail "$name ($cpu): $asm failed: $(grep -B1 -i error "$dir/listing" | head -4)"
            continue
        fi
        want=$(header "stderr.$cpu" "$source")
        [ -n "$want" ] || want=$(header stderr "$source")
        got=$("$build/sim6801" -m "$cpu" "${args[@]}" "$dir/m.out" 2>&1 >/dev/null)
        status=$?
        [ "$status" = "$(header status "$source")" ] || fail "$name ($cpu): status $status: $got"
        [ "$got" = "$want" ] || fail "$name ($cpu): standard error"$'\n'"$got"$'\n'"wanted"$'\n'"$want"
    done
done
checks_done
