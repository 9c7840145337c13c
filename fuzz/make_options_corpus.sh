#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the option reader's fuzz target (see fuzz/run.sh): command lines
# of asm6801, one a line below, written with their words NUL-separated, one
# seed each.
#   fuzz/make_options_corpus.sh DIR
set -eu
dir=${1:?usage: make_options_corpus.sh DIR}
mkdir -p "$dir"
n=0
while IFS= read -r line; do
    n=$((n + 1))
    # shellcheck disable=SC2086 # the words of the line, split on blanks
    set -- $line
    printf '%s\0' "$@" | head -c -1 >"$dir/cmd-$n"
done <<'LINES'
main.asm
-m hd6301 -o out.hex main.asm
--cpu=68hc11 --output=a.s19 -l - a.asm b.asm
-l a.lst --map a.map --noice a.noi --xref a.xref a.asm
-O binary -o a.bin -Werror -q a.asm
-Wno-traps -Wno-bad a.asm
-Werror -W error -Wtraps a.asm
-o - -l - a.asm
-o x -l x a.asm
--lis=a.lst --fo=ihex -- -a.asm
-qhV
--help=x --version
-m
-o
--map=
- -o out.s19
-mhd6301 -oout.s19 -lout.lst -
--nope -x a.asm
LINES
echo "$n seeds in $dir"
