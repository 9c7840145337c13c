#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the disassembler's fuzz target (see fuzz/run.sh).
#   fuzz/make_dis_corpus.sh DIR decode|symbols
# decode: small images of both CPUs (code with vectors, text, prebytes);
# symbols: the symbol files of the disassembler's tests, for both CPUs.
set -eu
dir=$1
mode=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
if [ "$mode" = decode ]; then
    # CPU byte, then the image, which ends at $FFFF.
    printf '\000\206\001\267\020\004\111\040\372\340\000' >"$dir/hc11-blink"
    printf '\001\161\376\100\142\001\003\030\173\200\101\047\364\032\176\360\000' >"$dir/hd6301-mask"
    printf '\000\030\000\032\203\022\064\315\356\005\030\034\005\200\040\003Hello\\\000\377\300' >"$dir/hc11-pages"
    printf '\001Text with "every" /delimiter/ \\ and more\000\021\042' >"$dir/hd6301-text"
else
    n=0
    for cpu in 0 1; do
        for file in "$repo"/tests/dis/cases/*/*.noi; do
            [ -e "$file" ] || continue
            n=$((n + 1))
            { printf "\\00$cpu"; cat "$file"; } >"$dir/symbols-$n"
        done
        { printf "\\00$cpu"; printf 'asm6801 symbol map: 2 symbols, by name, then by value\nloop             $E002  a.asm:5\nstart            $E000  a.asm:4\n'; } >"$dir/map-$cpu"
    done
fi
