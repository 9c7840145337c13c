#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The front end's cost: asm6801 against the bare asm68hc11 on the
# 200,000-line workload, side by side in one hyperfine run, and the
# instructions both run (callgrind).
#
#   bench/frontend.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench), RUNS (default 20).
# Debian packages: hyperfine valgrind python3
#
# The bare assembler writes its listing to standard output, which hyperfine
# sends to /dev/null, and the S-records to m.out; bare-nol is the same
# program with "opt nol" first, which keeps no listing, as asm6801 without
# -l. The ratios at the end are asm6801's against the bare program doing
# the same work. The -no-traps runs leave out the trap warnings' checks.
set -u
. "$(dirname "$0")/common.sh"
front_end_bench frontend w200k "${1:-}"

PN=$DIR/w200k_nol.asm

echo "== timing w200k: asm68hc11 and asm6801"
hyperfine -N --style basic --warmup 3 --min-runs "$RUNS" --export-json "$RES/frontend.json" \
    -n bare            "$BIN/asm68hc11 $P" \
    -n bare-nol        "$BIN/asm68hc11 $PN" \
    -n srec            "$BIN/asm6801 -o $WORK/out.s19 $P" \
    -n srec-no-traps   "$BIN/asm6801 -Wno-traps -o $WORK/out.s19 $P" \
    -n ihex            "$BIN/asm6801 -o $WORK/out.hex $P" \
    -n binary          "$BIN/asm6801 -o $WORK/out.bin $P" \
    -n listing         "$BIN/asm6801 -l $WORK/out.lst -o $WORK/out.s19 $P" \
    -n listing-no-traps "$BIN/asm6801 -Wno-traps -l $WORK/out.lst -o $WORK/out.s19 $P" \
    >"$RES/frontend.hyperfine.txt" 2>&1 || { cat "$RES/frontend.hyperfine.txt"; exit 1; }

echo "== instructions (callgrind, w200k)"
{
    count bare "$BIN/asm68hc11" "$P"
    count bare-nol "$BIN/asm68hc11" "$PN"
    count srec "$BIN/asm6801" -o "$WORK/out.s19" "$P"
    count srec-no-traps "$BIN/asm6801" -Wno-traps -o "$WORK/out.s19" "$P"
    count ihex "$BIN/asm6801" -o "$WORK/out.hex" "$P"
    count binary "$BIN/asm6801" -o "$WORK/out.bin" "$P"
    count listing "$BIN/asm6801" -l "$WORK/out.lst" -o "$WORK/out.s19" "$P"
    count listing-no-traps "$BIN/asm6801" -Wno-traps -l "$WORK/out.lst" -o "$WORK/out.s19" "$P"
} >"$RES/frontend.cg.tsv"

python3 - "$RES" <<'PY' | tee "$RES/frontend.txt"
import json, sys
res = sys.argv[1]
runs = {r["command"]: r for r in json.load(open(res + "/frontend.json"))["results"]}
ir = dict(line.split("\t") for line in open(res + "/frontend.cg.tsv").read().split("\n") if line)
bare_t, bare_i = runs["bare"]["median"], int(ir["bare"])
print("w200k (200,000 lines)     median      vs bare   instructions     vs bare")
for name, r in runs.items():
    t = r["median"]
    i = int(ir[name]) if name in ir else None
    cols = f"{name:22s} {t * 1000:7.1f} ms  {100 * (t / bare_t - 1):+7.1f}%"
    if i is not None:
        cols += f"  {i / 1e6:9.1f} M  {100 * (i / bare_i - 1):+8.1f}%"
    print(cols)
# The goals: asm6801 against the bare program doing the same work.
print("ratio                                    time  (goal)   instructions  (goal)")
for name, base, t_goal, i_goal in [
    ("srec", "bare-nol", 1.05, 1.10),
    ("srec-no-traps", "bare-nol", 1.03, 1.03),
    ("listing", "bare", 1.10, 1.10),
    ("listing-no-traps", "bare", 1.05, 1.05),
]:
    t = runs[name]["median"] / runs[base]["median"]
    i = int(ir[name]) / int(ir[base])
    print(f"{name + ' / ' + base:38s} {t:6.2f}  ({t_goal:.2f})   {i:8.2f}     ({i_goal:.2f})")
PY
