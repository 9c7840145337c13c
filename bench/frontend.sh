#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The front end's cost: asm6801 against the bare asm68hc11 on the
# 200,000-line workload, side by side in one hyperfine run, and the
# instructions both run (callgrind, the assembler child counted too).
#
#   bench/frontend.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench), RUNS (default 20).
# Debian packages: hyperfine valgrind python3
#
# The bare assembler writes its listing to standard output, which hyperfine
# sends to /dev/null, and the S-records to m.out. asm6801 without -l has it
# skip the listing (it keeps none); with "-l -" it passes the listing on to
# the same /dev/null, through a pipe: bare-piped is the bare assembler's
# listing through a pipe too (and cat), the floor for that case. srec-no-traps
# is srec without the trap warnings' checks.
set -u
. "$(dirname "$0")/common.sh"
front_end_bench frontend w200k "${1:-}"

echo "== timing w200k: asm68hc11 and asm6801"
hyperfine -N --style basic --warmup 3 --min-runs "$RUNS" --export-json "$RES/frontend.json" \
    -n bare            "$BIN/asm68hc11 $P" \
    -n srec            "$BIN/asm6801 -o $WORK/out.s19 $P" \
    -n srec-no-traps   "$BIN/asm6801 -Wno-traps -o $WORK/out.s19 $P" \
    -n ihex            "$BIN/asm6801 -o $WORK/out.hex $P" \
    -n binary          "$BIN/asm6801 -o $WORK/out.bin $P" \
    -n srec+listing    "$BIN/asm6801 -l - -o $WORK/out.s19 $P" \
    -n bare-piped      "bash -c '$BIN/asm68hc11 $P | cat'" \
    >"$RES/frontend.hyperfine.txt" 2>&1 || { cat "$RES/frontend.hyperfine.txt"; exit 1; }

echo "== instructions (callgrind, w200k, children included)"
{
    count bare "$BIN/asm68hc11" "$P"
    count srec "$BIN/asm6801" -o "$WORK/out.s19" "$P"
    count srec-no-traps "$BIN/asm6801" -Wno-traps -o "$WORK/out.s19" "$P"
    count ihex "$BIN/asm6801" -o "$WORK/out.hex" "$P"
    count binary "$BIN/asm6801" -o "$WORK/out.bin" "$P"
    count srec+listing "$BIN/asm6801" -l - -o "$WORK/out.s19" "$P"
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
# The trap checks run in a thread of their own beside the assembler: their
# cost in time is what srec takes over srec-no-traps.
t, n = runs["srec"]["median"], runs["srec-no-traps"]["median"]
print(f"trap checks: {100 * (t / n - 1):+.1f}% time, "
      f"{100 * (int(ir['srec']) / int(ir['srec-no-traps']) - 1):+.1f}% instructions over -Wno-traps")
PY
