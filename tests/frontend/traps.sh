#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801's warnings about lines that assemble but not as they read: the
# form (column, caret, note), the note that replaces a warning on a line the
# assembler rejects, the wrap past $FFFF read from the listing, the switches
# -Wno-traps, -Wno-NAME and -Werror, -q, and two files.
#
# Usage: traps.sh BINARY_DIR
set -u
. "$(dirname "$0")/../fail.sh"
bin=$(cd "${1:?usage: traps.sh BINARY_DIR}" && pwd) || exit 1
A=$bin/asm6801
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
cd "$work" || exit 1

# check STATUS EXPECTED_STDERR ARGS...: runs asm6801 here.
check() {
    local want=$1 text=$2
    shift 2
    "$A" "$@" >out 2>err </dev/null
    local got=$?
    [ "$got" = "$want" ] || fail "asm6801 $*: status $got, expected $want"
    if ! cmp -s err <(printf '%s' "$text"); then
        fail "asm6801 $*: standard error differs:"
        diff <(printf '%s' "$text") err | head -20
    fi
}

printf '* traps\n org $E000\n ldaa #(5)\n fcb '\''H'\'','\''i'\''\n' > prog.asm
paren="prog.asm:3:8: warning: '(' does not group: the expression ends before it, and the rest is ignored [-Wparentheses]
    3 |  ldaa #(5)
      |        ^
prog.asm:3:8: note: write 5 without parentheses; expressions run left to right
"
quote="prog.asm:4:8: warning: a character constant has one quote: this second quote ends the operand [-Wchar-quote]
    4 |  fcb 'H','i'
      |        ^
prog.asm:4:8: note: write fcb 'H,'i
"
# Warnings alone do not fail the run: the object file is written.
check 0 "$paren$quote" prog.asm
[ -s prog.s19 ] || fail "prog.s19 not written after warnings"
check 0 "" -Wno-traps prog.asm
check 0 "$quote" -Wno-parentheses prog.asm
check 0 "$paren" -Wno-traps -Wparentheses prog.asm
check 0 "" -Wparentheses -Wno-traps prog.asm
check 0 "prog.asm:3:8: warning: '(' does not group: the expression ends before it, and the rest is ignored [-Wparentheses]
prog.asm:3:8: note: write 5 without parentheses; expressions run left to right
" -q -Wno-char-quote prog.asm
# -Werror: the run fails and the old object file goes.
check 1 "$paren${quote}asm6801: error: warnings are treated as errors (-Werror)
" -Werror prog.asm
[ -e prog.s19 ] && fail "prog.s19 left after -Werror"
check 0 "" -Werror -Wno-traps prog.asm
check 0 "$paren$quote" -Werror -Wno-error prog.asm
check 0 "$paren$quote" -Wno-traps -Wall prog.asm
check 0 "$paren$quote" -Wno-traps -Wextra prog.asm
# One warning fails the run, whatever -Werror says of the others.
check 1 "$paren${quote}asm6801: error: warnings are treated as errors (-Werror=char-quote)
" -Werror=char-quote prog.asm
check 0 "$paren$quote" -Werror -Wno-error=parentheses -Wno-error=char-quote prog.asm
check 1 "$paren${quote}asm6801: error: warnings are treated as errors (-Werror)
" -Werror -Wno-error=parentheses prog.asm
check 1 "${quote}asm6801: error: warnings are treated as errors (-Werror=char-quote)
" -Wno-traps -Werror=char-quote prog.asm
check 2 "asm6801: unknown warning option '-Wno-such' (-Werror, -Wno-traps, or -Wno-NAME with a NAME of asm6801(1))
Try 'asm6801 --help' for more information.
" -Wno-such prog.asm

# Where the assembler reports an error, a note says why, after the error.
printf ' nop;comment\n OPT C\n' > err.asm
check 1 "err.asm:1: error: Unrecognized Mnemonic
    1 |  nop;comment
err.asm:1:5: note: a comment needs a blank before it: 'nop;comment' is read as one mnemonic [-Wcomment]
    1 |  nop;comment
      |     ^
err.asm:1:5: note: write nop ;comment
err.asm:2: error: Unrecognized OPT
    2 |  OPT C
err.asm:2:6: note: option words are lower case: 'C' is not an option [-Wopt-case]
    2 |  OPT C
      |      ^
err.asm:2:6: note: write OPT c
" err.asm

# The assembler's errors get their column and a note; an error that only
# follows from the one before it on the line is a note of that one.
printf ' org $200\n bra undef\nnear nop\n jsr nera\n' > follow.asm
check 1 "follow.asm:2:6: error: Symbol Undefined on Pass 2
    2 |  bra undef
      |      ^
follow.asm:2:6: note: 'undef' is not defined
follow.asm:2: note: Branch out of Range
    2 |  bra undef
follow.asm:4:6: error: Symbol Undefined on Pass 2
    4 |  jsr nera
      |      ^
follow.asm:4:6: note: 'nera' is not defined; did you mean 'near'?
" follow.asm

# The wrap past \$FFFF, from the listing; a listing switched off and on
# keeps the lines apart. The 68HC11's bset form, in a second file.
printf ' org $FFF0\n opt nol\n fcb 1\n opt l\n\tfcb 2\n org $FFFE\n\tfdb 1,2\n' > wrap.asm
printf ' bset $10,$80\n' > bits.asm
check 0 "wrap.asm:7:2: warning: the bytes of this statement run past \$FFFF: the location counter wraps to \$0000 [-Waddress-wrap]
    7 | 	fdb 1,2
      | 	^
wrap.asm:7:2: note: place the code with org so that it ends at \$FFFF
bits.asm:1:10: warning: the comma makes this the X-indexed form: offset \$10, and the mask is read from '80' [-Wbset-comma]
    1 |  bset \$10,\$80
      |          ^
bits.asm:1:10: note: write bset \$10 \$80; a blank separates the address and the mask
" -o two.s19 wrap.asm bits.asm
# The same from the listing asked for; code that ends at $FFFF, and then
# bytes at $0000 placed by org, pass nothing.
printf ' org $FFFE\n\tfdb 1,2\n' > wrap2.asm
check 0 "wrap2.asm:2:2: warning: the bytes of this statement run past \$FFFF: the location counter wraps to \$0000 [-Waddress-wrap]
wrap2.asm:2:2: note: place the code with org so that it ends at \$FFFF
" -q -l wrap2.lst wrap2.asm
# A continued statement takes two line numbers, and the count goes on.
printf ' org $FFF0\n fcb 1,\\\n2\n org $FFFE\n fdb 1,2\n' > wrap3.asm
check 0 "wrap3.asm:5:2: warning: the bytes of this statement run past \$FFFF: the location counter wraps to \$0000 [-Waddress-wrap]
wrap3.asm:5:2: note: place the code with org so that it ends at \$FFFF
" -q wrap3.asm
printf ' org $FFFC\n fdb 1,2\n org 0\n fcb 3\n' > top.asm
check 0 "" top.asm
# Bytes that end at $FFFF, then the next ones at $0000 with no org: in the
# same file, or in the next one, also with an equ between, which moves no
# counter.
printf ' org $FFFE\n fdb 1\n* next\nx\tnop\n' > after.asm
check 0 "after.asm:4:3: warning: the location counter passed \$FFFF before this statement: its bytes are placed at \$0000 [-Waddress-wrap]
after.asm:4:3: note: place the code with org so that it ends at \$FFFF
" -q after.asm
printf ' org $FFFE\n fdb 1\n' > vectors.asm
printf ' nop\n' > more.asm
check 0 "more.asm:1:2: warning: the location counter passed \$FFFF before this statement: its bytes are placed at \$0000 [-Waddress-wrap]
more.asm:1:2: note: place the code with org so that it ends at \$FFFF
" -q -l more.lst vectors.asm more.asm
printf ' org $FFFE\n fdb 1\nz equ 0\n nop\n' > between.asm
check 0 "between.asm:4:2: warning: the location counter passed \$FFFF before this statement: its bytes are placed at \$0000 [-Waddress-wrap]
    4 |  nop
      |  ^
between.asm:4:2: note: place the code with org so that it ends at \$FFFF
" between.asm
# An org that the listing leaves out (opt nol) moves it too.
printf ' org $FFFE\n ldaa #1\n opt nol\n org 0\n opt l\n nop\n' > hidden.asm
check 0 "" hidden.asm
check 0 "" -l hidden.lst hidden.asm
check 0 "" -Wno-address-wrap wrap2.asm
check 0 "" -Wno-address-wrap -l wrap2.lst wrap2.asm

# What only the whole file shows: a byte-order mark, line ends of a lone
# CR (both rejected by the assembler: notes), a last line lost.
printf '\xEF\xBB\xBF nop\n' > bom.asm
check 1 "bom.asm:1: error: Illegal Symbol Name
    1 | $(printf '\xEF\xBB\xBF') nop
bom.asm:1:1: note: the file begins with a UTF-8 byte-order mark, which is read as text of this line [-Wbom]
    1 | $(printf '\xEF\xBB\xBF') nop
      | ^
bom.asm:1:1: note: save the file without a byte-order mark
" bom.asm
printf ' nop\r nop\r' > cr.asm
check 1 "cr.asm:1: error: Unrecognized Mnemonic
    1 |  nop$(printf '\r') nop
cr.asm:1:1: note: the lines of this file end in a carriage return alone, which ends no line: the file is read in pieces of 253 characters [-Wcr-line-ends]
    1 |  nop
      | ^
cr.asm:1:1: note: convert the line ends to LF or CR LF
" cr.asm
printf ' nop\n fcb 1,2\\x' > lost.asm
check 0 "lost.asm:2:9: warning: with no newline at the end of the file, the backslash before the last character makes this line wait for a continuation, and the statement is dropped [-Wlost-line]
    2 |  fcb 1,2\\x
      |         ^
lost.asm:2:9: note: end the file with a newline
" lost.asm

# A comment that ends in a backslash is named on its own line, which is
# shown as it is in the file; a number past 16 bits.
printf ' org $E000\n ldaa #1  see C:\\\n staa $40\nECLOCK equ 2000000\n' > cont.asm
check 0 "cont.asm:2:17: warning: the backslash at the end of this comment continues the line: line 3 is read as part of the comment [-Wcomment-continued]
    2 |  ldaa #1  see C:\\
      |                 ^
cont.asm:2:17: note: remove the backslash, or write another character after it
cont.asm:4:12: warning: 2000000 does not fit in 16 bits: it is read as \$8480 [-Woverflow]
    4 | ECLOCK equ 2000000
      |            ^
cont.asm:4:12: note: values are 16 bits, 0 to 65535 (\$FFFF): keep every number and result within them
" cont.asm
check 0 "" -Wno-comment-continued -Wno-overflow cont.asm

# The checks read the lines as the assembler reads the file, in blocks of
# 64 KiB: a continued comment whose next line crosses into the second block
# (1022 lines of 64 bytes, then one of 122), and a lost last line there.
ys=$(printf '%0107d' 0 | tr 0 y)
{
    for _ in $(seq 1022); do printf '*%062d\n' 0; done
    printf ' ldaa #1  %s C:\\\n staa $40\n fcb 1,2\\x' "$ys"
} > blocks.asm
check 0 "blocks.asm:1023:121: warning: the backslash at the end of this comment continues the line: line 1024 is read as part of the comment [-Wcomment-continued]
 1023 |  ldaa #1  $ys C:\\
      | $(printf '%120s' '')^
blocks.asm:1023:121: note: remove the backslash, or write another character after it
blocks.asm:1025:9: warning: with no newline at the end of the file, the backslash before the last character makes this line wait for a continuation, and the statement is dropped [-Wlost-line]
 1025 |  fcb 1,2\\x
      |         ^
blocks.asm:1025:9: note: end the file with a newline
" blocks.asm

# Left-to-right code as meant draws no warning: the number of two-byte
# entries of a table, a size halved, a group of numbers, an index scaled
# first.
printf ' org $E000\njumps fdb 1,2,3\nJUMPN equ *-jumps/2\ntab fdb 4,5\ntabend equ *\nTABN equ tabend-tab/2\n ldx #TABN+1*2\n ldx #JUMPN*2+jumps\n' > ltr.asm
check 0 "" ltr.asm

# On the HD6301, bset takes its comma.
printf ' bset 3,$40\n' > bits6301.asm
check 0 "" -m hd6301 bits6301.asm

# A label's value: from the line after its definition on, and for a name
# defined below once the assembly is done, the same warnings.
printf '        org     $1234\ntab     fcb     1\n        ldaa    #tab\n        ldab    #fwd\n        ldx     #tab+$F000\nfwd     equ     $1240\n' > labels.asm
check 0 "labels.asm:3:18: warning: an 8-bit immediate keeps the low byte: #tab is read as #\$34 [-Wimmediate-range]
labels.asm:3:18: note: write a value of 0 to 255, or #<tab for its low byte
labels.asm:4:18: warning: an 8-bit immediate keeps the low byte: #fwd is read as #\$40 [-Wimmediate-range]
labels.asm:4:18: note: write a value of 0 to 255, or #<fwd for its low byte
labels.asm:5:21: warning: tab+\$F000 does not fit in 16 bits: it is read as \$0234 [-Woverflow]
labels.asm:5:21: note: values are 16 bits, 0 to 65535 (\$FFFF): keep every number and result within them
" -q labels.asm

checks_done
echo "trap warnings: all checks passed"
