#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What asm6801's symbol maps cost: on the 50,000-symbol workload, asm6801
# with and without --map and --noice, and the bare asm68hc11, side by side
# in one hyperfine run, and the instructions each runs (callgrind).
#
#   bench/maps.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench), RUNS (default 20).
# Debian packages: hyperfine valgrind python3
#
# The map is written from the assembler's symbol table after its second
# pass: what it adds is sorting the names by value and writing the files.
set -u
. "$(dirname "$0")/common.sh"
front_end_bench maps sym50k "${1:-}"

echo "== timing sym50k: asm6801 with and without symbol files"
hyperfine -N --style basic --warmup 3 --min-runs "$RUNS" --export-json "$RES/maps.json" \
    -n bare            "$BIN/asm68hc11 $P" \
    -n asm6801         "$BIN/asm6801 -o $WORK/out.s19 $P" \
    -n map             "$BIN/asm6801 -o $WORK/out.s19 --map $WORK/out.map $P" \
    -n map+noice       "$BIN/asm6801 -o $WORK/out.s19 --map $WORK/out.map --noice $WORK/out.noi $P" \
    >"$RES/maps.hyperfine.txt" 2>&1 || { cat "$RES/maps.hyperfine.txt"; exit 1; }

echo "== instructions (callgrind, sym50k)"
{
    count bare "$BIN/asm68hc11" "$P"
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
print("                  median   time / asm6801   instructions   instr / asm6801")
for name, r in runs.items():
    t, i = r["median"], int(ir[name])
    print(f"{name:14s} {t * 1000:7.1f} ms  {t / base_t:8.2f}         {i / 1e6:9.1f} M  {i / base_i:10.2f}")
# The goals: a map and a NoICE file at most 1.05 times a run without them
# in time, 1.15 in instructions.
t = runs["map+noice"]["median"] / base_t
i = int(ir["map+noice"]) / base_i
print(f"map+noice / asm6801: time {t:.2f} (goal 1.05), instructions {i:.2f} (goal 1.15)")
PY
