#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801's peak memory against the bare asm68hc11's on a program of two
# million lines: the bare program writing m.out (opt nol, no listing), and
# asm6801 writing S-records and Intel HEX. The goal: at most 1.5 times the
# bare program's peak. Peaks are the maximum resident set (GNU time -v).
# Each program's peak on a one-line source is printed too, and what the
# big program adds to it: asm6801 maps the shared C++ runtime, which the
# bare programs (C library only) do not, before it reads a line.
#
#   bench/memory.sh [BINDIR]
#
# BINDIR holds asm68hc11 and asm6801 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench). Debian packages: time python3
set -u
. "$(dirname "$0")/common.sh"
BIN=$(cd "${1:-$BENCH_SRC/../build}" && pwd) || exit 2
DIR=${BENCH_DIR:-/tmp/asm-bench}
need python3 /usr/bin/time
W=$DIR/w2m
if [[ ! -s $W.info || $W.info -ot $BENCH_SRC/gen.py ]]; then
    mkdir -p "$DIR"
    python3 "$BENCH_SRC/gen.py" "$W" --lines 2000000 --symbols 14000 >"$W.info" || exit 2
fi
WORK=$(mktemp -d "$DIR/memory.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 2

peak() {  # peak command...: maximum resident set in KiB
    /usr/bin/time -f '%M' -o "$WORK/peak" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
    cat "$WORK/peak"
}
printf '        opt     nol\n        nop\n' >one.asm
bare1=$(peak "$BIN/asm68hc11" one.asm)
ours1=$(peak "$BIN/asm6801" -o one.s19 one.asm)
bare=$(peak "$BIN/asm68hc11" "${W}_nol.asm")
srec=$(peak "$BIN/asm6801" -o out.s19 "$W.asm")
ihex=$(peak "$BIN/asm6801" -o out.hex "$W.asm")
cmp -s m.out out.s19 || { echo "asm6801's S-records differ from m.out" >&2; exit 1; }
python3 - "$bare" "$srec" "$ihex" "$bare1" "$ours1" <<'PY'
import sys
bare, srec, ihex, bare1, ours1 = (int(v) for v in sys.argv[1:])
print("w2m (2,000,000 lines)     peak KiB   vs bare   (goal)   over one line   vs bare")
print(f"bare-nol                 {bare:9d}                     {bare - bare1:9d}")
for name, kib in (("asm6801 srec", srec), ("asm6801 ihex", ihex)):
    print(f"{name:24s} {kib:9d}   {kib / bare:6.2f}   (1.50)   {kib - ours1:9d}   {(kib - ours1) / (bare - bare1):6.2f}")
print(f"one line: bare {bare1} KiB, asm6801 {ours1} KiB")
PY
