#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801's language end to end: a program of includes, conditionals, macro
# calls and repts gives, on both CPUs, the bytes the bare program gives for
# the same program expanded by hand; its listing; -D; the bad inputs, each
# with its message at its line and status 1, nothing written; the words
# refused under --no-extensions; a source removed once read (pass 2 reads
# what pass 1 read); and the depfile in a make run.
#
# Usage: language.sh BINARY_DIR FAILSHIM
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/frontend/common.sh" "${1:?usage: language.sh BINARY_DIR FAILSHIM}"
shim=${2:?usage: language.sh BINARY_DIR FAILSHIM}

# ---- The words against their hand expansion, both CPUs ----------------------
cat >regs.inc <<'SRC'
PORT    equ     $1004
SRC
cat >words.asm <<'SRC'
        include "regs.inc"
delay   macro   n
        ldx     #\n
d\@     dex
        bne     d\@
        endm
put     macro   ch,port
        ldaa    #\1
        staa    \port
        endm
twice   macro
        put     \1,PORT
        put     \2,PORT
        fcb     \0
        endm
guard   macro   v
        if      \v=0
        mexit
        endif
        fcb     \v
        endm
        org     $E000
start   delay   100
        twice   'A,',
        guard   0
        guard   7
        ifdef   FAST
        fcb     1
        elseif  PORT>=$1000
        fcb     2
        else
        fcb     3
        endif
        rept    2
        nop
        endr
        fcc     /a\1b/
SRC
# The expansion numbers \@ 1 for delay, then 2 to 7 for the later ones.
cat >expanded.asm <<'SRC'
PORT    equ     $1004
        org     $E000
start
        ldx     #100
d1      dex
        bne     d1
        ldaa    #'A
        staa    PORT
        ldaa    #',
        staa    PORT
        fcb     2
        fcb     7
        fcb     2
        nop
        nop
        fcc     /a\1b/
SRC
for cpu in 68hc11:asm68hc11 hd6301:asm6301; do
    run 0 -m "${cpu%%:*}" -o words.s19 words.asm
    (mkdir -p bare && cd bare && "$bin/${cpu#*:}" ../expanded.asm >/dev/null)
    cmp -s words.s19 bare/m.out || fail "${cpu%%:*}: the words' bytes differ from the hand expansion's"
done

# -D defines a symbol before the first source, as equ would.
printf '        org     0\n        ifdef   N\n        fcb     N\n        endif\n' >d.asm
run 0 -D N=\$41 -o d.s19 d.asm
same d.s19 $'S104000041BA\nS9030000FC\n'

# A rept inside a body, or inside another rept, numbers each repetition:
# \@ is 1 for the call and 2, 3 for its rept's two; the outer rept is 4,
# then 7, each with its inner rept's two (5, 6 and 8, 9).
printf '        org     0\nm       macro\n        rept    2\n        fcb     \\@\n        endr\n        endm\n        m\n' >reptnest.asm
printf '        rept    2\n        rept    2\n        fcb     \\@\n        endr\n        endr\n' >>reptnest.asm
run 0 -o reptnest.s19 reptnest.asm
same reptnest.s19 $'S1090000020305060809D5\nS9030000FC\n'

# A label on else, endif or mexit is the counter there: l1 0, l2 and l3 1
# (the else part skipped), l4 2 after the body's nop.
printf '        org     0\nl1      if      1\n        nop\nl2      else\n        nop\nl3      endif\n' >labels.asm
printf 'm       macro\n        nop\nl4      mexit\n        endm\n        m\n        fdb     l1,l2,l3,l4\n' >>labels.asm
run 0 -o labels.s19 labels.asm
same labels.s19 $'S10D000001010000000100010002EC\nS9030000FC\n'

# A label on endm is the counter where each expansion ends, after a mexit
# too: d1 2 after two nops, d2 3 after one; on endr, where the repetitions
# end, none as well: e and f 5.
printf '        org     0\nn       macro\n        nop\n        if      \\1\n        mexit\n        endif\n' >labels2.asm
printf '        nop\nd\\@     endm\n        n       0\n        n       1\n        rept    2\n        inx\n' >>labels2.asm
printf 'e       endr\n        rept    0\n        inx\nf       endr\n        fdb     d1,d2,e,f\n' >>labels2.asm
run 0 -o labels2.s19 labels2.asm
same labels2.s19 $'S110000001010108080002000300050005CD\nS9030000FC\n'

# --cycles counts what a call or a rept on the lines expands to (nop 2
# cycles, inx 3; the call and rept lines are statements of no bytes).
printf '        org     0\nm       macro\n        nop\n        nop\n        endm\n        m\n        nop\n' >cyc.asm
printf '        rept    3\n        inx\n        endr\n' >>cyc.asm
run 0 --cycles=cyc.asm:6-7 -o cyc.s19 cyc.asm
same out $'6 cycles, 3 bytes, 4 statements\n'
run 0 --cycles=cyc.asm:8 -o cyc.s19 cyc.asm
same out $'9 cycles, 3 bytes, 4 statements\n'

# ---- The listing: included lines, expansions marked, skipped lines bare ----
printf 'one     equ     1\n' >one.inc
printf '        include "one.inc"\nm       macro\n        fcb     \\1\n        endm\n        if      one=2\n        nop\n        endif\n        m       5\n' >list.asm
run 0 -l list.lst -o list.s19 list.asm
same list.lst "                                include \"one.inc\"
0001                    one     equ     1
                        m       macro
                                fcb     \\1
                                endm
                                if      one=2
                                nop
                                endif
                                m       5
0000 05                +        fcb     5
"

# ---- Bad input: the message, its place, status 1, nothing written ----------
printf ' include "b.inc"\n' >a.inc
printf ' nop\n include "a.inc"\n' >b.inc
printf 'm macro\n nop\n' >open.inc
printf ' rept 2\n' >rept.inc
while IFS='|' read -r text message; do
    printf '%b' "$text" >bad.asm
    rm -f bad.s19
    run 1 -q bad.asm
    grep -qxF -- "$message" err || fail "for $(printf '%q' "$text"): no '$message' in: $(cat err)"
    absent bad.s19
done <<'CASES'
 include "nope.inc"\n|bad.asm:1: error: can't open include file "nope.inc"
 include "a.inc"\n|bad.asm:1:2: error: include cycle: bad.asm -> a.inc -> b.inc -> a.inc
 else\n|bad.asm:1: error: else without if
 elseif 1\n|bad.asm:1: error: elseif without if
 nop\n endif\n|bad.asm:2: error: endif without if
 endr\n|bad.asm:1: error: endr without rept
 nop\n if 1\n nop\n|bad.asm:2: error: if without endif
 rept 2\n nop\n|bad.asm:1: error: rept without endr
m macro\n nop\n|bad.asm:1: error: macro without endm
 include "open.inc"\n endm\n|open.inc:1: error: macro without endm
 include "rept.inc"\n nop\n endr\n|rept.inc:1: error: rept without endr
m macro\n rept 2\n endm\n m\n nop\n endr\n|bad.asm:2: error: rept without endr
 endm\n|bad.asm:1: error: endm outside a macro
m macro\nd endm\n m\n m\n|bad.asm:2: error: Symbol Redefined
 mexit\n|bad.asm:1: error: mexit outside a macro
ldaa macro\n endm\n|bad.asm:1: error: a macro cannot be named like a mnemonic or pseudo-operation
fcb macro\n endm\n|bad.asm:1: error: a macro cannot be named like a mnemonic or pseudo-operation
aim macro\n endm\n|bad.asm:1: error: a macro cannot be named like a mnemonic or pseudo-operation
m macro\n endm\nm macro\n endm\n|bad.asm:3: error: macro 'm' is already defined
m macro 1x\n endm\n|bad.asm:1: error: bad macro parameter
m macro a,b,a\n endm\n|bad.asm:1: error: bad macro parameter
m macro a\n ldaa \\q\n endm\n m\n|bad.asm:2:7: error: unknown macro parameter '\q'
m macro a\n fcc "\\a\\ab"\n endm\n m\n|bad.asm:2:9: error: unknown macro parameter '\ab'
m macro\n endm\n m 1,"a\n|bad.asm:3: error: unbalanced quote in a macro argument
m macro\n m\n endm\n m\n|bad.asm:2: error: expansions nested deeper than 64
m macro\nn macro\n endm\n endm\n|bad.asm:2: error: a macro cannot define a macro
 if 1\n else\n else\n endif\n|bad.asm:3: error: else after else
 if zz\n endif\nzz equ 1\n|bad.asm:1: error: if needs a value defined before it
 rept n\n endr\nn equ 1\n|bad.asm:1: error: rept needs a value defined before it
 if (1)\n endif\n|bad.asm:1: error: bad condition in if: EXPR, or EXPR OP EXPR with = <> < <= > >=
 if 0\n elseif 1==1\n endif\n|bad.asm:2: error: bad condition in elseif: EXPR, or EXPR OP EXPR with = <> < <= > >=
 rept (2)\n endr\n|bad.asm:1: error: bad count in rept: one expression
 rept 65535\n rept 257\n opt nol\n endr\n endr\n|bad.asm:3: error: more than 16777216 lines expanded
CASES
# A message found at the source's end about its last line shows that line,
# from standard input too, which cannot be read again for it.
printf ' nop\n if 1\n' | "$A" -o /dev/null - >out 2>err
[ $? = 1 ] && grep -qxF '    2 |  if 1' err || fail "the last line from standard input: $(cat err)"
# An include names a FIFO: refused at once, never waited on.
mkfifo pipe.inc
printf ' include "pipe.inc"\n' >bad.asm
timeout 10 "$A" -q bad.asm >out 2>err
[ $? = 1 ] && grep -qxF 'bad.asm:1: error: can'"'"'t open include file "pipe.inc"' err ||
    fail "an included FIFO: $(cat err)"

# --map names the file and line of each definition: an included file's,
# and a macro body's line for the labels its expansions make.
printf 'PORT    equ     $1004\n' >regs2.inc
printf '        include "regs2.inc"\nm       macro\nl\\@      nop\n        endm\n        org     $E000\n        m\n' >map.asm
run 0 --map map.txt -o map.s19 map.asm
grep -qx 'PORT             $1004  regs2.inc:1' map.txt || fail "PORT is not regs2.inc's: $(cat map.txt)"
grep -qx 'l1               $E000  map.asm:3' map.txt || fail "l1 is not the body's: $(cat map.txt)"

# An error in a body is the body's, with a note at the call; one in an
# included file is that file's, with a note at the include.
printf 'm       macro\n        bogus\n        endm\n        m\n' >body.asm
run 1 -q body.asm
grep -qxF "body.asm:2: error: Unrecognized Mnemonic" err || fail "not the body's line: $(cat err)"
grep -qxF "body.asm:4:9: note: in the expansion of macro 'm' called here" err || fail "no note at the call: $(cat err)"
# ... but a backslash in the body's comments is no parameter.
printf 'm       macro\n        ldaa    #1 see \\q\n*       \\q\n        endm\n        m\n' >comment.asm
run 0 -o comment.s19 comment.asm
same err ''
printf '        nop\n        include "bad.inc"\n' >inc.asm
printf '        nop\n        bogus\n' >bad.inc
run 1 -q inc.asm
grep -qxF "bad.inc:2: error: Unrecognized Mnemonic" err || fail "not the included file's line: $(cat err)"
grep -qxF "bad.inc: note: included from inc.asm:2" err || fail "no note at the include: $(cat err)"

# A line skipped, or of a body as it is defined, draws no trap warning.
printf '        if      0\n        fcb     1,\n        endif\nm       macro\n        fcb     2,\n        endm\n' >skip.asm
run 0 -o skip.s19 skip.asm
same err ''

# The values of if, elseif and rept are checked as an operand's are.
printf '        if      $10000\n        elseif  1<>70000\n        endif\n        rept    65537\n        endr\n' >wrap.asm
run 0 -q -o wrap.s19 wrap.asm
fits="note: values are 16 bits, 0 to 65535 (\$FFFF): keep every number and result within them"
same err "wrap.asm:1:17: warning: \$10000 does not fit in 16 bits: it is read as \$0000 [-Woverflow]
wrap.asm:1:17: $fits
wrap.asm:2:20: warning: 70000 does not fit in 16 bits: it is read as \$1170 [-Woverflow]
wrap.asm:2:20: $fits
wrap.asm:4:17: warning: 65537 does not fit in 16 bits: it is read as \$0001 [-Woverflow]
wrap.asm:4:17: $fits
"

# An included file's lines draw trap warnings as its own, with the note at
# the include; a body's line draws each of its messages once, at the body,
# with a note at the first call (or rept) that drew it.
printf 'put     macro\n        ldaa    # \\1\n        endm\n        include "tr.inc"\n' >trx.asm
printf '        put     5\n        put     5\n        put     6\n        rept    2\n        ldab    # 7\n        endr\n' >>trx.asm
printf '        nop\n        ldab    # 6\n' >tr.inc
run 0 -q -o trx.s19 trx.asm
blank="warning: a blank ends the operand: the immediate value is 0, and"
same err "trx.asm:2:18: $blank '5' is not read [-Woperand-blank]
trx.asm:2:18: note: write ldaa #5 without blanks
trx.asm:5:9: note: in the expansion of macro 'put' called here
trx.asm:2:18: $blank '6' is not read [-Woperand-blank]
trx.asm:2:18: note: write ldaa #6 without blanks
trx.asm:7:9: note: in the expansion of macro 'put' called here
trx.asm:9:18: $blank '7' is not read [-Woperand-blank]
trx.asm:9:18: note: write ldab #7 without blanks
trx.asm:8: note: in a repetition of the rept here
tr.inc:2:18: $blank '6' is not read [-Woperand-blank]
tr.inc:2:18: note: write ldab #6 without blanks
tr.inc: note: included from trx.asm:4
"

# A file included from an included file: the notes name both includes
# (the first file's name stays valid once the second is read).
printf '        include "na.inc"\n' >nest.asm
printf '        include "nb.inc"\n' >na.inc
printf '        ldaa    # 5\n' >nb.inc
run 0 -q -o nest.s19 nest.asm
same err "nb.inc:1:18: $blank '5' is not read [-Woperand-blank]
nb.inc:1:18: note: write ldaa #5 without blanks
nb.inc: note: included from na.inc:1
na.inc: note: included from nest.asm:1
"

# A file included twice warns once, with the note at the first include;
# its end is checked as a source's (a last line that continues is lost).
printf '        include "tr.inc"\n        include "tr.inc"\n        include "lost.inc"\n' >twice.asm
printf '        nop\n        ldaa    #1\\\n' >lost.inc
run 0 -q -o twice.s19 twice.asm
same err "tr.inc:2:18: $blank '6' is not read [-Woperand-blank]
tr.inc:2:18: note: write ldab #6 without blanks
tr.inc: note: included from twice.asm:1
lost.inc:2:19: warning: the file ends after a line that ends in a backslash: the statement waits for its continuation and is dropped [-Wlost-line]
lost.inc:2:19: note: remove the backslash, or add a line after this one
lost.inc: note: included from twice.asm:3
"

# A body's line that names a value defined after it is checked with the
# assembly's values, once, with the note at the first call.
printf 'ld      macro\n        ldaa    #LATER\n        endm\n        ld\n        ld\nLATER   equ     300\n' >late.asm
run 0 -q -o late.s19 late.asm
same err "late.asm:2:18: warning: an 8-bit immediate keeps the low byte: #LATER is read as #\$2C [-Wimmediate-range]
late.asm:2:18: note: write a value of 0 to 255, or #<LATER for its low byte
late.asm:4:9: note: in the expansion of macro 'ld' called here
"

# ---- --no-extensions: the bare language ------------------------------------
printf '        include "one.inc"\n' >ext.asm
run 1 -q --no-extensions ext.asm
same err "ext.asm:1:9: error: Unrecognized Mnemonic
ext.asm:1:9: note: 'include' is a word of asm6801's language, which --no-extensions turns off
"
printf '        org     0\n        fcb     X\n' >x.asm
run 0 --no-extensions -D X=2 -o x.s19 x.asm
same x.s19 $'S104000002F9\nS9030000FC\n'

# ---- The two limits lifted, and kept under --no-extensions -----------------
n63=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk
printf '%s equ 5\n        fcb     %s\n' "$n63" "$n63" >long.asm
run 0 -o long.s19 long.asm
same long.s19 $'S104000005F6\nS9030000FC\n'
printf '%sl equ 5\n' "$n63" >long.asm
run 1 -q long.asm
same err $'long.asm:1: error: Label too long\nlong.asm:1: error: EQU requires label\n'
printf 'abcdefghijklmnop equ 5\n' >long.asm
run 1 -q --no-extensions long.asm
same err $'long.asm:1: error: Label too long\nlong.asm:1: error: EQU requires label\n'
# 600 forward references, each line one; the bare list holds 499.
{ for _ in $(seq 600); do echo "        fcb     later"; done; echo "later   equ     1"; } >fwd.asm
run 0 -o fwd.s19 fwd.asm
run 1 -q --no-extensions fwd.asm
[ "$(head -n 1 err)" = "fwd.asm:500: error: No space for fwd refs" ] || fail "the bare list's limit: $(head -n 1 err)"

# ---- Usage errors: status 2, nothing written or removed --------------------
echo old >keep.s19
for d in 9x x=1q x=70000 x= 'a b'; do
    run 2 -D "$d" -o keep.s19 d.asm
    same keep.s19 $'old\n'
done

# ---- A source removed once read: pass 2 reads the file pass 1 opened ------
printf '        org     0\n        nop\n' >gone.asm
# The sanitizers' runtime must come first among the preloaded libraries,
# so a sanitized build cannot take the shim: that part is left to the others.
if nm "$A" 2>/dev/null | grep -q __asan_init || ldd "$A" 2>/dev/null | grep -q libasan; then
    echo "the sanitizers' runtime cannot take the shim: a source removed once read is not tried"
else
    LD_PRELOAD=$shim ASM_REMOVE_OPENED=gone.asm "$A" -l gone.lst gone.asm >out 2>err
    [ $? = 0 ] || fail "a source removed after its first read failed the run: $(cat err)"
    same gone.s19 $'S104000001FA\nS9030000FC\n'
    same gone.lst $'0000                            org     0\n0000 01                         nop\n'
    # One written to between the passes ends the run, and its old outputs go.
    printf '        nop\n' >first.asm
    printf '        nop\n' >second.asm
    echo old >first.s19
    echo old >first.lst
    LD_PRELOAD=$shim ASM_CHANGE_ON_OPEN=second.asm ASM_CHANGE=first.asm "$A" -l first.lst first.asm second.asm \
        >out 2>err
    [ $? = 1 ] || fail "a source written to between the passes did not fail the run"
    same err "asm6801: error: can't read first.asm: it changed after the first pass read it
"
    absent first.s19
    absent first.lst
fi

# ---- The depfile in a make run ---------------------------------------------
if command -v make >/dev/null; then
    mkdir -p mk/inc && cd mk || exit 1
    printf '        include "a.inc"\n' >prog.asm
    printf '        include "b.inc"\n' >inc/a.inc
    printf '        fcb     1\n' >inc/b.inc
    printf 'prog.s19: prog.asm\n\t%s -MD -I inc -o prog.s19 prog.asm\n-include prog.d\n' "$A" >Makefile
    make -s >/dev/null 2>&1 || fail "make failed"
    same prog.d $'prog.s19: prog.asm inc/a.inc inc/b.inc\n\ninc/a.inc:\n\ninc/b.inc:\n'
    [ -z "$(make -s -n 2>/dev/null)" ] || fail "make would rebuild an object that is up to date"
    sleep 1
    printf '        fcb     2\n' >inc/b.inc
    make -s >/dev/null 2>&1 || fail "make failed after the change"
    same prog.s19 $'S104000002F9\nS9030000FC\n'
    rm inc/b.inc
    printf '        nop\n' >prog.asm
    make -s >/dev/null 2>&1 || fail "make stopped at an included file that went"
    cd .. || exit 1
fi

passed language
