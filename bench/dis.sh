#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# dis6801 on a full 64 KiB image of 68HC11 code (bench/dis_image.py): its
# time beside m68hc11-objdump -D on the same image, and the time of the
# round trip (disassemble, then assemble with asm68hc11) beside one
# assembly of the source it writes. The round trip is checked first.
#
#   bench/dis.sh [BINDIR]
#
# BINDIR holds dis6801 and asm68hc11 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench), RUNS (default 20).
# Debian packages: hyperfine binutils-m68hc1x python3
set -eu
src=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$src/../build}" && pwd)
runs=${RUNS:-20}
work=${BENCH_DIR:-/tmp/asm-bench}/dis
mkdir -p "$work"
cd "$work"
for tool in hyperfine m68hc11-objdump python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (Debian: hyperfine binutils-m68hc1x python3)" >&2; exit 1; }
done

python3 "$src/dis_image.py" full.s19
"$bin/dis6801" -o full.asm full.s19
"$bin/asm68hc11" full.asm >/dev/null
python3 -c "
import sys; sys.path.insert(0, '$src/../tests'); import srec
a, b = srec.image('full.s19'), srec.image('m.out')
sys.exit(0 if a == b and len(a) == 65536 else 'the round trip changed the image')"
echo "round trip: $(grep -c ' ; ' full.asm) statements, $(grep -vc '^ \| ; \|^\*' full.asm) equ lines; the image comes back whole"

hyperfine -N --style basic --warmup 3 --min-runs "$runs" --export-json dis.json \
    -n dis6801 "$bin/dis6801 -o $work/out.asm $work/full.s19" \
    -n objdump "m68hc11-objdump -D -b srec -m m68hc11 $work/full.s19" \
    -n assembly "$bin/asm68hc11 $work/full.asm" \
    -n roundtrip "bash -c '$bin/dis6801 -o $work/out.asm $work/full.s19 && $bin/asm68hc11 $work/out.asm >/dev/null'" \
    >dis.hyperfine.txt 2>&1 || { cat dis.hyperfine.txt; exit 1; }

python3 - "$work/dis.json" <<'PY' | tee "$work/dis.txt"
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("64 KiB image of code       median")
for name, t in runs.items():
    print(f"{name:22s} {t * 1000:8.1f} ms")
print(f"objdump / dis6801:        {runs['objdump'] / runs['dis6801']:.2f} (dis6801 also follows the flow and names the labels)")
print(f"round trip / assembly:    {runs['roundtrip'] / runs['assembly']:.2f}")
PY
