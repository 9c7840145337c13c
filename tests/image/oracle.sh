#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The image module against srecord's tools, both ways, for every format: a
# random image (a fixed seed) written by the module is the image srec_cmp
# reads, and srec_cat's own output of it reads back to the same image.
#   oracle.sh BUILD_DIR
# Exit status 77 (skipped) when srec_cat or srec_cmp is missing, unless
# ASM_REQUIRE_PEERS=1.
set -u
. "$(dirname "$0")/../fail.sh"
. "$(dirname "$0")/../require.sh"
require_tools srec_cat srec_cmp python3
convert=$1/image-convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Runs of random bytes at random addresses, as S1 records of 1 to 32 bytes.
python3 - <<'PY'
import random
random.seed(6801)
for n in range(8):
    image = {}
    for _ in range(random.randint(1, 12)):
        start = random.randint(0, 0xFFFF)
        for a in range(start, min(start + random.randint(1, 300), 0x10000)):
            image[a] = random.randint(0, 255)
    with open(f"r{n}.s19", "w") as f:
        for a in sorted(image):
            s = [3 + 1, a >> 8, a & 0xFF, image[a]]
            f.write("S1" + "".join(f"{b:02X}" for b in s) + f"{~sum(s) & 0xFF:02X}\n")
        f.write("S9030000FC\n")
    low = min(image)
    with open(f"r{n}.low", "w") as f:
        f.write(str(low))
PY

# format name, srec_cat's name for it
for pair in "ihex intel" "tektronix tektronix" "ascii-hex ascii-hex" "srec motorola" "binary binary"; do
    set -- $pair
    for r in r*.s19; do
        n=${r%.s19}
        low=$(cat "$n.low")
        expected=$r
        offset=()
        if [ "$1" = binary ]; then
            # A binary holds the gaps too, as 0xFF, and starts at the lowest byte.
            srec_cat "$r" -fill 0xFF -over "$r" -o "$n.filled" 2>/dev/null || fail "$n: srec_cat did not fill"
            expected=$n.filled
            offset=(-offset "$low")
        fi
        "$convert" srec "$1" <"$r" >"$n.$1" || fail "$n: the module did not write $1"
        srec_cmp "$expected" "$n.$1" "-$2" "${offset[@]}" >/dev/null 2>&1 ||
            fail "$n: srec_cmp finds the module's $1 unlike the image"
        srec_cat "$expected" -offset "-${offset[1]:-0}" -o "o$n.$1" "-$2" 2>/dev/null || fail "$n: srec_cat did not write $1"
        "$convert" "$1" srec "${offset[1]:-0}" <"o$n.$1" >"$n.back" 2>err || fail "$n: srec_cat's $1 not read: $(cat err)"
        srec_cmp "$expected" "$n.back" >/dev/null 2>&1 || fail "$n: srec_cat's $1 reads back otherwise"
    done
done
checks_done
