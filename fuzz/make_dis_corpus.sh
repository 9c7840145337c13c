#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the disassembler's fuzz target (see fuzz/run.sh).
#   fuzz/make_dis_corpus.sh DIR decode|symbols|info
# decode: small images of both CPUs (code with vectors, text, prebytes);
# symbols: the symbol files of the disassembler's tests, for both CPUs;
# info: the info files of its tests, for both CPUs.
set -eu
dir=$1
mode=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
if [ "$mode" = decode ]; then
    # CPU byte, then the image, which ends at $FFFF: code, filler, and the
    # vectors, every one pointing at the code's first byte.
    python3 - "$dir" <<'PY'
import sys
code = {
    'hc11-blink': (0, '8601b71004494920fa8d023918ce1234cd ee05181c0580'),
    'hc11-pages': (0, '1a831234cdee05181c0580200648656c6c6f5c18003900ff'),
    'hd6301-mask': (1, '7104407201030018 7b804127f41a7ef000'),
    'hd6301-text': (1, '2010546578742077697468202265766572792220'),
}
for name, (cpu, text) in code.items():
    body = bytes.fromhex(text.replace(' ', ''))
    vectors = 0xFFD6 if cpu == 0 else 0xFFEA
    base = vectors - len(body) - 8
    image = body + bytes([0xFF]) * 8
    image += bytes([base >> 8, base & 0xFF]) * ((0x10000 - vectors) // 2)
    with open('%s/%s' % (sys.argv[1], name), 'wb') as f:
        f.write(bytes([cpu]) + image)
PY
elif [ "$mode" = info ]; then
    n=0
    for cpu in 0 1; do
        for file in "$repo"/tests/dis/cases/*/*.info; do
            n=$((n + 1))
            { printf '%b' "\\00$cpu"; cat "$file"; } >"$dir/info-$n"
        done
    done
else
    n=0
    for cpu in 0 1; do
        for file in "$repo"/tests/dis/cases/*/*.noi; do
            [ -e "$file" ] || continue
            n=$((n + 1))
            { printf '%b' "\\00$cpu"; cat "$file"; } >"$dir/symbols-$n"
        done
        # shellcheck disable=SC2016 # the dollars are the map's own
        { printf '%b' "\\00$cpu"; printf 'asm6801 symbol map: 2 symbols, by name, then by value\nloop             $E002  a.asm:5\nstart            $E000  a.asm:4\n'; } >"$dir/map-$cpu"
    done
fi
