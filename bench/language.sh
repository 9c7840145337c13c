#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What asm6801's language costs: the 200,000-line workload as gen.py writes
# it also as modules included by one file, with every loop closed by a
# macro call (PREFIX_mod.asm), against the same program written out by hand
# (PREFIX.asm), both through asm6801; instructions counted by callgrind,
# with the trap warnings on (the default) and off, and the ratio printed.
#
#   bench/language.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench).
# Debian packages: valgrind python3 (hyperfine for the shared setup)
set -u
. "$(dirname "$0")/common.sh"
front_end_bench language w200k "${1:-}"

M=$DIR/w200k_mod.asm
"$BIN/asm6801" -o "$WORK/plain.s19" "$P" && "$BIN/asm6801" -o "$WORK/mod.s19" "$M" ||
    { echo "asm6801 failed on a workload" >&2; exit 1; }
cmp -s "$WORK/plain.s19" "$WORK/mod.s19" || { echo "the two forms' objects differ" >&2; exit 1; }

echo "== instructions (callgrind, w200k written out and as modules with macro calls)"
{
    count plain "$BIN/asm6801" -o "$WORK/out.s19" "$P"
    count modules "$BIN/asm6801" -o "$WORK/out.s19" "$M"
    count plain-no-traps "$BIN/asm6801" -Wno-traps -o "$WORK/out.s19" "$P"
    count modules-no-traps "$BIN/asm6801" -Wno-traps -o "$WORK/out.s19" "$M"
} | tee "$RES/language.callgrind.txt"
awk '{ n[$1] = $2 }
     END {
         printf "ratio modules/plain: %.3f\n", n["modules"] / n["plain"]
         printf "ratio modules/plain, no traps: %.3f\n", n["modules-no-traps"] / n["plain-no-traps"]
     }' "$RES/language.callgrind.txt"
