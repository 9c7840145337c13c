#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What asm6801's symbol maps cost: on the 50,000-symbol workload, asm6801
# with and without --map and --noice, the bare asm68hc11, and the second
# run alone (the sources after a file that turns the listing off, then one
# fdb per symbol, as asm6801 gives them), side by side in one hyperfine run,
# and the instructions each runs (callgrind, the assembler children counted).
#
#   bench/maps.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench), RUNS (default 20).
# Debian packages: hyperfine valgrind python3
#
# asm6801 runs the second assembly beside the first, so the time a map adds
# is less than the processor time it takes; both are shown.
set -u
. "$(dirname "$0")/common.sh"
front_end_bench maps sym50k "${1:-}"
printf ' opt nol\n' >"$WORK/off.asm"
{ printf ' opt l\n'; awk '{print " fdb " $1}' "$DIR/sym50k.syms"; } >"$WORK/values.asm"

echo "== timing sym50k: asm6801 with and without symbol files"
hyperfine -N --style basic --warmup 3 --min-runs "$RUNS" --export-json "$RES/maps.json" \
    -n bare            "$BIN/asm68hc11 $P" \
    -n second-run      "$BIN/asm68hc11 $WORK/off.asm $P $WORK/values.asm" \
    -n asm6801         "$BIN/asm6801 -o $WORK/out.s19 $P" \
    -n map             "$BIN/asm6801 -o $WORK/out.s19 --map $WORK/out.map $P" \
    -n map+noice       "$BIN/asm6801 -o $WORK/out.s19 --map $WORK/out.map --noice $WORK/out.noi $P" \
    >"$RES/maps.hyperfine.txt" 2>&1 || { cat "$RES/maps.hyperfine.txt"; exit 1; }

echo "== instructions (callgrind, sym50k, children included)"
{
    count bare "$BIN/asm68hc11" "$P"
    count second-run "$BIN/asm68hc11" "$WORK/off.asm" "$P" "$WORK/values.asm"
    count asm6801 "$BIN/asm6801" -o "$WORK/out.s19" "$P"
    count map "$BIN/asm6801" -o "$WORK/out.s19" --map "$WORK/out.map" "$P"
    count map+noice "$BIN/asm6801" -o "$WORK/out.s19" --map "$WORK/out.map" --noice "$WORK/out.noi" "$P"
} >"$RES/maps.cg.tsv"

python3 - "$RES" <<'PY' | tee "$RES/maps.txt"
import json, sys
res = sys.argv[1]
runs = {r["command"]: r for r in json.load(open(res + "/maps.json"))["results"]}
ir = dict(line.split("\t") for line in open(res + "/maps.cg.tsv").read().split("\n") if line)
base_t, base_i = runs["asm6801"]["median"], int(ir["asm6801"])
print("sym50k (200,000 lines, 50,001 symbols)")
print("                  median   +time / asm6801   instructions   +instr / asm6801")
for name, r in runs.items():
    t, i = r["median"], int(ir[name])
    print(f"{name:14s} {t * 1000:7.1f} ms  {(t - base_t) / base_t:+8.2f}      {i / 1e6:9.1f} M  {(i - base_i) / base_i:+10.2f}")
# What a map adds beyond the second run is the front end's own work: finding
# the labels, sorting them, reading the values and writing the files.
own = int(ir["map"]) - base_i - int(ir["second-run"])
print(f"front end's own work for --map: {own / 1e6:.1f} M instructions, {own / base_i:.2f} of a run")
PY
