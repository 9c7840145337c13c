#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What making the ROM costs: asm6801 on the 200,000-line workload with
# --range=$0000-$FFFF --checksum=crc16@$FFF0 against the same run without
# them, in instructions (callgrind). The goal: at most 1.05 times.
#
#   bench/rom.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench). Debian packages: hyperfine valgrind python3
set -u
. "$(dirname "$0")/common.sh"
front_end_bench rom w200k "${1:-}"

{
    count plain "$BIN/asm6801" -o "$WORK/out.s19" "$P"
    count rom "$BIN/asm6801" '--range=$0000-$FFFF' '--checksum=crc16@$FFF0' -o "$WORK/rom.s19" "$P"
} >"$RES/rom.cg.tsv"

python3 - "$RES/rom.cg.tsv" <<'PY' | tee "$RES/rom.txt"
import sys
ir = dict(line.split("\t") for line in open(sys.argv[1]).read().split("\n") if line)
plain, rom = int(ir["plain"]), int(ir["rom"])
print("w200k (200,000 lines)                     instructions")
print(f"asm6801 -o out.s19                      {plain / 1e6:9.1f} M")
print(f"  with --range=$0000-$FFFF --checksum   {rom / 1e6:9.1f} M")
print(f"ratio                                    {rom / plain:8.3f}   (goal 1.05)")
PY
