#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801 --map, --noice, --xref and --cycles end to end: a two-file program with symbols of
# every kind on both CPUs (the exact map and NoICE file), the labels that no
# operand can name, -Werror, no files after an error and an old one removed,
# none left when a symbol file cannot be put in place, standard input, and
# the bench's 50,000-symbol workload against the generator's own list.
#
# Usage: maps.sh BINARY_DIR
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/frontend/common.sh" "${1:?usage: maps.sh BINARY_DIR}"

# ---- Symbols of every kind, in two files ------------------------------------
# Labels on instructions, on data, alone, on org and rmb, on a statement
# continued with a backslash (named by its last physical line), equ values
# that look negative or lie above $7FFF, names that are mnemonics or register
# letters. The user's "opt nol" and "opt c" carry over into the run that
# reads the values. Line 17 is longer than a read takes: its last piece,
# "tail nop", is a statement of its own on line 18, and the lines after it
# are numbered one ahead of the file's.
{
    cat <<'SRC'
* symbols of every kind
a       equ     $10
x       equ     -1
big     equ     $8000
top     equ     $C000
here    org     $E000
start   ldaa    #a
nop     ldx     #x
loop:   bra     loop
wait
        opt     nol
tab     fcb     1,2,\
        3
buf     rmb     4
        opt     c
        jsr     sub
SRC
    printf '*%s' "$(printf 'x%.0s' $(seq 252))"
    printf 'tail    nop\n'
    printf 'more    fcb     0\n'
} >main.asm
cat >lib.asm <<'SRC'
sub     staa    buf
        rts
b       fdb     start,x
d       fcc     /hi/
y       rmb     2
fin
SRC
map='asm6801 symbol map: 18 symbols, by name, then by value
a                $0010  main.asm:2
b                $E017  lib.asm:3
big              $8000  main.asm:4
buf              $E00A  main.asm:14
d                $E01B  lib.asm:4
fin              $E01F  lib.asm:6
here             $0000  main.asm:6
loop             $E005  main.asm:9
more             $E012  main.asm:19
nop              $E002  main.asm:8
start            $E000  main.asm:7
sub              $E013  lib.asm:1
tab              $E007  main.asm:13
tail             $E011  main.asm:18
top              $C000  main.asm:5
wait             $E007  main.asm:10
x                $FFFF  main.asm:3
y                $E01D  lib.asm:5
here             $0000  main.asm:6
a                $0010  main.asm:2
big              $8000  main.asm:4
top              $C000  main.asm:5
start            $E000  main.asm:7
nop              $E002  main.asm:8
loop             $E005  main.asm:9
tab              $E007  main.asm:13
wait             $E007  main.asm:10
buf              $E00A  main.asm:14
tail             $E011  main.asm:18
more             $E012  main.asm:19
sub              $E013  lib.asm:1
b                $E017  lib.asm:3
d                $E01B  lib.asm:4
y                $E01D  lib.asm:5
fin              $E01F  lib.asm:6
x                $FFFF  main.asm:3
'
noice='DEFINE a 0x0010
DEFINE b 0xE017
DEFINE big 0x8000
DEFINE buf 0xE00A
DEFINE d 0xE01B
DEFINE fin 0xE01F
DEFINE here 0x0000
DEFINE loop 0xE005
DEFINE more 0xE012
DEFINE nop 0xE002
DEFINE start 0xE000
DEFINE sub 0xE013
DEFINE tab 0xE007
DEFINE tail 0xE011
DEFINE top 0xC000
DEFINE wait 0xE007
DEFINE x 0xFFFF
DEFINE y 0xE01D
FILE main.asm
LINE 7 0xE000
LINE 8 0xE002
LINE 9 0xE005
LINE 12 0xE007
LINE 16 0xE00E
LINE 18 0xE011
LINE 19 0xE012
FILE lib.asm
LINE 1 0xE013
LINE 2 0xE016
LINE 3 0xE017
LINE 4 0xE01B
'
for cpu in 68hc11 hd6301; do
    rm -f prog.map prog.noi prog.s19
    run 0 -m "$cpu" -o prog.s19 --map prog.map --noice prog.noi main.asm lib.asm
    same err "main.asm:6:1: warning: a label on org takes the location counter before the org, not the origin the listing shows [-Worg-label]
    6 | here    org     \$E000
      | ^
main.asm:6:1: note: put here on the first statement after the org
"
    same prog.map "$map"
    same prog.noi "$noice"
    [ -s prog.s19 ] || fail "$cpu: no object file beside the map"
done
# Without the trap checks the labels come from the assembler's table all
# the same.
rm -f prog.map prog.noi
run 0 -Wno-traps --map prog.map --noice prog.noi main.asm lib.asm
same prog.map "$map"
same prog.noi "$noice"

# ---- Labels no operand can name -----------------------------------------------
# a+b is defined, though an operand reads a, then +b: the map has it from the
# assembler's table, with no warning; NoICE could not take the name, so its
# file leaves it out.
cat >odd.asm <<'SRC'
a+b     nop
ok      nop
SRC
for werror in "" -Werror; do
    rm -f odd.map odd.noi odd.s19
    run 0 $werror --map odd.map --noice odd.noi odd.asm
    same err ""
    same odd.map 'asm6801 symbol map: 2 symbols, by name, then by value
a+b              $0000  odd.asm:1
ok               $0001  odd.asm:2
a+b              $0000  odd.asm:1
ok               $0001  odd.asm:2
'
    same odd.noi 'DEFINE ok 0x0001
FILE odd.asm
LINE 1 0x0000
LINE 2 0x0001
'
    same odd.s19 'S10500000101F8
S9030000FC
'
done

# ---- The cross-reference ---------------------------------------------------------
# Each symbol by name: its value, its definition, then every symbol term the
# evaluator read, in source order (a line with two is one entry counted
# (2); a string holds none).
cat >x1.asm <<'SRC'
start   ldaa    #val
loop    bra     loop
        jsr     sub
val     equ     5
SRC
cat >x2.asm <<'SRC'
sub     ldx     #start+val
        rts
        fcc     /val/
        fdb     sub,sub
SRC
run 0 --xref x.ref x1.asm x2.asm
same err ""
same x.ref 'loop $0002 x1.asm:2 x1.asm:2
start $0000 x1.asm:1 x2.asm:1
sub $0007 x2.asm:1 x1.asm:3 x2.asm:4(2)
val $0005 x1.asm:4 x1.asm:1 x2.asm:1
'
# A label a macro's expansion defines: the body's line, with the call.
cat >mac.inc <<'SRC'
spin    macro
w\@     dex
        bne     w\@
        endm
SRC
cat >xm.asm <<'SRC'
        include "mac.inc"
        org     $E000
        spin
        spin
        bra     w1
SRC
run 0 --xref x.ref xm.asm
same err ""
same x.ref 'w1 $E000 mac.inc:2 (from xm.asm:3) mac.inc:3 xm.asm:5
w2 $E003 mac.inc:2 (from xm.asm:4) mac.inc:3
'
echo old >x.ref
printf ' bogus\n' >x3.asm
run 1 --xref x.ref x1.asm x3.asm
absent x.ref
run 2 --xref x.ref --map x.ref x1.asm
same err "asm6801: 'x.ref' is named for two outputs
Try 'asm6801 --help' for more information.
"

# ---- No map after an error; an old one is removed -----------------------------
cat >bad.asm <<'SRC'
start   nop
        bogus
SRC
echo old >bad.map
echo old >bad.noi
run 1 --map bad.map --noice bad.noi bad.asm
absent bad.map
absent bad.noi
absent bad.s19

# ---- A symbol file that cannot be put in place ---------------------------------
# The object file was renamed into place first: it goes again, and so does
# the map when the NoICE file is the one that fails. A directory stays.
mkdir taken.map taken.noi
printf 'start   nop\n' >ok.asm
run 1 --map taken.map --noice ok.noi ok.asm
same err "asm6801: error: can't write taken.map: Is a directory
"
absent ok.s19
absent ok.noi
run 1 --map ok.map --noice taken.noi ok.asm
same err "asm6801: error: can't write taken.noi: Is a directory
"
absent ok.s19
absent ok.map
absent ok.noi
[ -d taken.map ] && [ -d taken.noi ] || fail "a directory named as a symbol file was removed"

# ---- Standard input is named as in the diagnostics ----------------------------
"$A" --map in.map -o in.s19 - <ok.asm 2>err || fail "a map of standard input: status $?"
same in.map 'asm6801 symbol map: 1 symbol, by name, then by value
start            $0000  <stdin>:1
start            $0000  <stdin>:1
'

# ---- The bench's 50,000-symbol workload ---------------------------------------
# Every symbol the generator defined, with the value and line it gave it,
# and nothing else, in the documented layout.
python3 "$root/bench/gen.py" w --lines 200000 --symbols 50000 >/dev/null || fail "bench/gen.py failed"
run 0 --map w.map --noice w.noi w.asm
python3 - w.syms w.map w.noi <<'PY' || fail "the workload's map or NoICE file is not the generator's symbols"
import sys
syms = [line.split() for line in open(sys.argv[1])]
rows = sorted((name, int(value, 16), int(line)) for name, value, line in syms)
def row(s):
    return "%-15s  $%04X  w.asm:%d\n" % s
want = "asm6801 symbol map: %d symbols, by name, then by value\n" % len(rows)
want += "".join(row(s) for s in rows)
want += "".join(row(s) for s in sorted(rows, key=lambda s: (s[1], s[0])))
got = open(sys.argv[2]).read()
noice = "".join("DEFINE %s 0x%04X\n" % (s[0], s[1]) for s in rows)
# The NoICE file's symbols; its source lines are checked above.
defines = "".join(l for l in open(sys.argv[3]) if not l.startswith(("FILE ", "LINE ")))
ok = got == want and defines == noice
if got != want:
    for a, b in zip(got.splitlines(), want.splitlines()):
        if a != b:
            print("map: %r, expected %r" % (a, b))
            break
sys.exit(0 if ok else 1)
PY

# ---- --cycles: a range of lines, numbered as the listing numbers them --------
# A statement counts where any of its lines is in the range: the continued
# fcb (lines 5 and 6) by its first; equ is a statement of no bytes. mul
# takes 10 cycles on the 68HC11, 7 on the HD6301.
cat >c1.asm <<'SRC'
start   ldaa    #1
        staa    $10
val     equ     5
loop    bra     loop
        fcb     1,\
        2
        mul
SRC
printf '        nop\n' >c2.asm
for cpu in 68hc11:10 hd6301:7; do
    run 0 -m "${cpu%:*}" --cycles=c1.asm:2-5 c1.asm c2.asm
    same out '6 cycles, 6 bytes, 4 statements
'
    run 0 -m "${cpu%:*}" --cycles=./c1.asm:7 c1.asm c2.asm
    same out "${cpu#*:} cycles, 1 bytes, 1 statements
"
done
run 0 --cycles=c2.asm:1-99 c1.asm c2.asm
same out '2 cycles, 1 bytes, 1 statements
'
for bad in c1.asm c1.asm:0-2 c1.asm:3-2 c1.asm:x-2 :1-2; do
    run 2 --cycles=$bad c1.asm
    same err "asm6801: option '--cycles' needs FILE:FIRST-LAST, as main.asm:10-24, not '$bad'
Try 'asm6801 --help' for more information.
"
done
run 2 --cycles=c3.asm:1 c1.asm
same err "asm6801: '--cycles' names 'c3.asm', which is no source of this run
Try 'asm6801 --help' for more information.
"
# After an error nothing is printed.
run 1 --cycles=bad.asm:1 bad.asm
same out ''

passed "asm6801 maps"
