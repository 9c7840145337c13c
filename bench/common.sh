# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and check.sh: tool checks and the workload set.
# shellcheck shell=bash

BENCH_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The programs under test, unless a folder is named: this repository's build.
DEFAULT_BIN=$(dirname "$BENCH_SRC")/build

# name lines symbols [gen.py options]
WORKLOADS=(
    "w20k    20000   1400"
    "lin50k  50000   14000"
    "w200k   200000  14000"
    "sym50k  200000  50000"
    "lin800k 800000  14000"
    "flat20k 20000   1400 --no-overlap --seed 7"
    "h200k   200000  14000 --cpu 6301"
)

# assembler_for NAME: the program under test for a workload
assembler_for() {
    local w name opts
    for w in "${WORKLOADS[@]}"; do
        read -r name _ _ opts <<<"$w"
        if [[ $name == "$1" ]]; then
            [[ $opts == *"--cpu 6301"* ]] && echo asm6301 || echo asm68hc11
            return
        fi
    done
    echo asm68hc11
}

need() {
    local missing=()
    for t in "$@"; do
        command -v "$t" >/dev/null 2>&1 || missing+=("$t")
    done
    if ((${#missing[@]})); then
        echo "missing: ${missing[*]}" >&2
        echo "Debian: apt-get install hyperfine binutils-m68hc1x dasm srecord valgrind time python3" >&2
        exit 2
    fi
}

# make_workloads DIR [NAME...]: generate what is missing or older than gen.py
make_workloads() {
    local dir=$1
    shift
    mkdir -p "$dir"
    local w name lines syms opts
    for w in "${WORKLOADS[@]}"; do
        read -r name lines syms opts <<<"$w"
        if (($#)) && [[ " $* " != *" $name "* ]]; then
            continue
        fi
        if [[ ! -s $dir/$name.info || $dir/$name.info -ot $BENCH_SRC/gen.py ]]; then
            # shellcheck disable=SC2086
            python3 "$BENCH_SRC/gen.py" "$dir/$name" --lines "$lines" \
                --symbols "$syms" $opts >"$dir/$name.info" || exit 2
        fi
    done
}

# count NAME command...: NAME and the total instructions (Ir) of the command
# and its children, counted by callgrind; scratch files go to $WORK.
count() {
    local name=$1
    shift
    rm -f "$WORK"/cg.* "$WORK"/vg.*
    valgrind --tool=callgrind --trace-children=yes --log-file="$WORK/vg.%p" \
        --callgrind-out-file="$WORK/cg.%p" "$@" >/dev/null 2>"$WORK/vg.txt" ||
        { cat "$WORK/vg.txt"; exit 1; }
    printf '%s\t%s\n' "$name" "$(awk '/^summary:/ {s += $2} END {print s}' "$WORK"/cg.*)"
}

# front_end_bench TAG WORKLOAD [BINDIR]: what the scripts that time asm6801
# set up: BIN (default: this repository's build/), DIR, RUNS, RES, the
# workload's source P, and a scratch directory WORK, entered and removed at
# the end.
front_end_bench() {
    BIN=$(cd "${3:-$BENCH_SRC/../build}" && pwd) || exit 2
    DIR=${BENCH_DIR:-/tmp/asm-bench}
    RUNS=${RUNS:-20}
    RES=$DIR/results
    need hyperfine valgrind python3
    local p
    for p in asm68hc11 asm6801; do
        [[ -x $BIN/$p ]] || { echo "no $BIN/$p: build first" >&2; exit 2; }
    done
    make_workloads "$DIR" "$2"
    mkdir -p "$RES"
    WORK=$(mktemp -d "$DIR/$1.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
    cd "$WORK" || exit 2
    P=$DIR/$2.asm
}
