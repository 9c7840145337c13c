#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# dis6801 on a full 64 KiB image of 68HC11 code (bench/dis_image.py): its
# time beside m68hc11-objdump -D on the same image, and the time of the
# round trip (disassemble, then assemble with asm68hc11) beside one
# assembly of the source it writes. The round trip is checked first. Then
# the instructions (callgrind) of a run with an info file of 10,000
# directives (bench/dis_info.py) beside those of the run without: at most
# 1.5 times.
#
#   bench/dis.sh [BINDIR]
#
# BINDIR holds dis6801 and asm68hc11 (default: this repository's build/).
# Environment: BENCH_DIR (default /tmp/asm-bench), RUNS (default 20).
# Debian packages: hyperfine binutils-m68hc1x python3 valgrind
set -eu
src=$(cd "$(dirname "$0")" && pwd)
. "$src/common.sh"
bin=$(cd "${1:-$src/../build}" && pwd)
runs=${RUNS:-20}
work=${BENCH_DIR:-/tmp/asm-bench}/dis
mkdir -p "$work"
cd "$work"
for tool in hyperfine m68hc11-objdump python3 valgrind; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (Debian: hyperfine binutils-m68hc1x python3 valgrind)" >&2; exit 1; }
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

# The info file: the same image, 10,000 directives; the source it gives
# assembles back to the image too.
python3 "$src/dis_info.py" full.info 10000
"$bin/dis6801" --info full.info -o info.asm full.s19
"$bin/asm68hc11" info.asm >/dev/null
python3 -c "
import sys; sys.path.insert(0, '$src/../tests'); import srec
sys.exit(0 if srec.image('full.s19') == srec.image('m.out') else 'the info file changed the image')"
WORK=$work
{
    count plain "$bin/dis6801" -o "$work/out.asm" "$work/full.s19"
    count info "$bin/dis6801" --info "$work/full.info" -o "$work/out.asm" "$work/full.s19"
} >counts.tsv
python3 - counts.tsv <<'PY' | tee -a "$work/dis.txt"
import sys
n = dict(line.split() for line in open(sys.argv[1]))
ratio = int(n["info"]) / int(n["plain"])
print(f"instructions, 64 KiB image: {int(n['plain']):,} without, {int(n['info']):,} with 10,000 directives")
print(f"with / without:           {ratio:.2f} (goal: at most 1.50)")
sys.exit(0 if ratio <= 1.5 else 1)
PY
