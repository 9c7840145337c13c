#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs that must give no trap warning at all: the examples, the
# end-to-end cases that are valid programs, and the benchmark workloads.
#   clean_corpus.sh BIN_DIR SOURCE_DIR
# Prints every warning found and fails if there is one.
set -u
bin=$1/trapscan
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/found"

scan() { "$bin" "$@" >>"$work/found" || { echo "trapscan failed on $*"; exit 1; }; }

scan 68hc11 "$src"/examples/68hc11/*.asm
scan hd6301 "$src"/examples/hd6301/*.asm

# Cases that show a trap on purpose (besides the hostile inputs, and those
# whose listing already holds a warning): the closing quote that ends an
# fcb list, a comma between bset's address and mask, operands cut after the
# comma, opt l,c, a label on org, immediates above 255 and a blank before
# ",x".
deliberate=" core-pseudo-data hc11-edge-bits hc11-operand-end core-opt-listing-cycles "
deliberate+="core-pseudo-location hc11-edge-ldaa hd6301-mask "
# A case's commands: cmd, and cmd.VARIANT with expected.*.VARIANT.
for dir in "$src"/tests/cases/*/; do
    name=$(basename "$dir")
    [[ $name == hostile-* || $deliberate == *" $name "* ]] && continue
    compgen -G "$dir*.asm" >/dev/null || continue
    for cmd in "$dir"cmd "$dir"cmd.*; do
        [ -e "$cmd" ] || continue
        variant=${cmd#"$dir"cmd}
        [[ $(cat "$dir/expected.status$variant") == 0 ]] || continue
        grep -q 'Warning ---' "$dir/expected.stdout$variant" && continue
        cpu=68hc11
        grep -q '^asm6301' "$cmd" && cpu=hd6301
        scan "$cpu" "$dir"*.asm
    done
done

# The benchmark's workloads, at most 50,000 lines each.
command -v python3 >/dev/null || { echo "SKIPPED: python3 not found"; exit 77; }
. "$src/bench/common.sh"
for w in "${WORKLOADS[@]}"; do
    read -r name lines symbols opts <<<"$w"
    (( lines > 50000 )) && lines=50000
    # shellcheck disable=SC2086
    python3 "$src/bench/gen.py" "$work/$name" --lines "$lines" --symbols "$symbols" $opts >/dev/null ||
        { echo "bench/gen.py failed for $name"; exit 1; }
    cpu=68hc11
    [[ $opts == *"--cpu 6301"* ]] && cpu=hd6301
    scan "$cpu" "$work/$name.asm" "$work/${name}_nol.asm"
done

if [[ -s $work/found ]]; then
    echo "warnings on programs that must give none:"
    cat "$work/found"
    exit 1
fi
echo "no warnings"
