#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Seeds for the language's fuzz target (see fuzz/run.sh): programs of
# includes, conditionals, macros and repts, each with the text of the
# a.inc it may include after a NUL byte.
#   fuzz/make_expand_corpus.sh DIR
set -eu
dir=${1:?usage: make_expand_corpus.sh DIR}
mkdir -p "$dir"
seed() { printf '%b\0%b' "$2" "$3" >"$dir/$1"; }
seed include ' include "a.inc"\n nop\n' 'x equ 1\n fcb x\n'
seed cycle ' include "a.inc"\n' ' include "a.inc"\n'
seed cond ' ifdef FUZZ\n nop\n elseif 1<2\n fcb 1\n else\n fcb 2\n endif\n ifndef Q\n if *=0\n endif\n endif\n' ''
seed macro 'm macro a,b\nl\\@ ldaa #\\a\n fcb \\0,\\2\n if \\1=1\n mexit\n endif\n bra l\\@\n endm\n m 1,2\n m '"'"',,"a b"\n m\n' ''
seed rept ' rept 3\n nop\n rept 2\n fcb \\@\n endr\n endr\n' ''
seed deep 'm macro\n m\n endm\n m\n' ''
seed long 'm macro\n fcc /\\1\\1\\1\\1\\1\\1\\1\\1/\n endm\n m aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n' ''
seed errors ' else\n endif\n endr\n endm\n mexit\nldaa macro\n endm\n if zz\n rept\n macro\n' 'm macro\n'
