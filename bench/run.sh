#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark asm68hc11 against m68hc11-as (GNU binutils) and dasm.
#
#   bench/run.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6301 (default build/ in this repository). Environment:
#   BENCH_DIR   work directory for workloads and results (default /tmp/asm-bench)
#   RUNS        minimum hyperfine runs per command (default 10)
#   SKIP_CHECK  set to 1 to skip the byte check before timing
#
# Debian packages: hyperfine binutils-m68hc1x dasm srecord valgrind time python3
# (linux-perf optional)
#
# What it does:
#   1. generates the workloads (bench/gen.py, once) and checks that the three
#      assemblers produce the same bytes for each (bench/check.sh);
#   2. times, in one hyperfine run per workload, asm68hc11 with its listing
#      (to /dev/null) and with "opt nol", m68hc11-as with and without -al,
#      dasm with and without -l, and a floor: reading the source twice and
#      passing a listing-sized output (cat source source listing);
#   3. measures peak memory with /usr/bin/time -v;
#   4. counts instructions with valgrind --tool=callgrind on the 20,000-line
#      workload, and keeps callgrind_annotate's function profile of asm68hc11;
#   5. times asm68hc11 on 50k, 200k and 800k lines with the same symbols;
#   6. times asm6301 on a 200k-line program of the 6801 subset, which the
#      peers assemble too (skipped when asm6301 is not built);
#   7. samples where asm68hc11 spends its time on w200k with perf, if present;
#   8. prints the table with medians, ratios and the targets (bench/report.py).
set -u
. "$(dirname "$0")/common.sh"
BIN=${1:-$DEFAULT_BIN}
ASM=$BIN/asm68hc11
DIR=${BENCH_DIR:-/tmp/asm-bench}
RUNS=${RUNS:-10}
RES=$DIR/results
need hyperfine m68hc11-as dasm valgrind callgrind_annotate python3
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (Debian: apt-get install time)" >&2; exit 2; }
[[ -x $ASM ]] || { echo "no $ASM: build first (cmake -S . -B build && cmake --build build)" >&2; exit 2; }

make_workloads "$DIR"
if [[ ${SKIP_CHECK:-0} != 1 ]]; then
    echo "== byte check"
    "$BENCH_SRC/check.sh" "$BIN" "$DIR" || { echo "byte check failed: the timings would not compare the same work" >&2; exit 1; }
fi
mkdir -p "$RES"
rm -f "$RES"/*.json "$RES"/*.tsv
WORK=$(mktemp -d "$DIR/run.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 2

# The listing that the floor passes along is asm68hc11's own, so the floor
# moves as many bytes as the real run writes.
timeit() {  # timeit WORKLOAD full|short
    local w=$1 P=$DIR/$1 A
    A=$BIN/$(assembler_for "$1")
    "$A" "$P.asm" >"$P.lst"
    local cmds=(
        -n floor      "cat $P.asm $P.asm $P.lst"
        -n ours       "$A $P.asm"
        -n ours-nol   "$A ${P}_nol.asm"
        -n gnu-al     "m68hc11-as -al -o $WORK/g.o $P.s"
        -n gnu        "m68hc11-as -o $WORK/g.o $P.s"
    )
    if [[ $2 == full ]]; then
        cmds+=(-n dasm-l "dasm $P.dasm -f2 -o$WORK/d.bin -l/dev/null"
               -n dasm   "dasm $P.dasm -f2 -o$WORK/d.bin")
    fi
    echo "== timing $w"
    hyperfine -N --style basic --warmup 2 --min-runs "$RUNS" \
        --export-json "$RES/$w.json" "${cmds[@]}" >"$RES/$w.hyperfine.txt" 2>&1 \
        || { cat "$RES/$w.hyperfine.txt"; exit 1; }
}

peak() {  # peak WORKLOAD TOOL command...: maximum resident set in KiB
    local w=$1 t=$2
    shift 2
    /usr/bin/time -v "$@" >/dev/null 2>"$WORK/time.txt"
    printf '%s\t%s\t%s\n' "$w" "$t" \
        "$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$WORK/time.txt")" >>"$RES/mem.tsv"
}

instructions() {  # instructions TOOL command...: callgrind's total Ir
    local t=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$RES/cg.$t.out" "$@" >/dev/null 2>"$WORK/cg.txt" \
        || { cat "$WORK/cg.txt"; exit 1; }
    printf '%s\t%s\n' "$t" "$(awk '/^(summary|totals):/ {print $2; exit}' "$RES/cg.$t.out")" >>"$RES/cg.tsv"
}

timeit w200k full
timeit sym50k full
timeit lin50k short
timeit lin800k short
[[ -x $BIN/asm6301 ]] && timeit h200k full

echo "== peak memory"
for w in lin50k w200k sym50k lin800k; do
    P=$DIR/$w
    peak "$w" ours     "$ASM" "$P.asm"
    peak "$w" ours-nol "$ASM" "${P}_nol.asm"
    peak "$w" gnu-al   m68hc11-as -al -o "$WORK/g.o" "$P.s"
    peak "$w" gnu      m68hc11-as -o "$WORK/g.o" "$P.s"
    peak "$w" dasm-l   dasm "$P.dasm" -f2 -o"$WORK/d.bin" -l/dev/null
    peak "$w" dasm     dasm "$P.dasm" -f2 -o"$WORK/d.bin"
done

echo "== instructions (callgrind, w20k)"
P=$DIR/w20k
instructions ours     "$ASM" "$P.asm"
instructions ours-nol "$ASM" "${P}_nol.asm"
instructions gnu-al   m68hc11-as -al -o "$WORK/g.o" "$P.s"
instructions gnu      m68hc11-as -o "$WORK/g.o" "$P.s"
callgrind_annotate --inclusive=no "$RES/cg.ours.out" >"$RES/profile.ours.txt" 2>/dev/null
callgrind_annotate --inclusive=yes "$RES/cg.ours.out" >"$RES/profile.ours.incl.txt" 2>/dev/null

# Where the time goes on the main workload: callgrind counts instructions but
# not the cache misses of walking the symbol chains, so sample the clock too
# (optional: Debian package linux-perf; virtual machines often lack counters,
# the cpu-clock event works without them).
if command -v perf >/dev/null 2>&1 &&
    perf record -q -e cpu-clock -F 2000 -o "$WORK/perf.data" "$ASM" "$DIR/w200k.asm" >/dev/null 2>&1; then
    perf report -i "$WORK/perf.data" --stdio --no-children --sort symbol 2>/dev/null |
        grep -v '^#' | grep -v '^$' | head -n 15 >"$RES/perf.ours.txt"
fi

python3 "$BENCH_SRC/report.py" "$DIR" | tee "$RES/report.txt"
