#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How runs end: each a small program, the options, the exact status,
# standard output and standard error; then bad input, which must end with
# a clear message and status 1 or 2.
#   statuses.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../fail.sh"
build=$(cd "${1:?usage: statuses.sh BUILD_DIR}" && pwd) || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# program NAME CPU LINE...: assembles the lines at $E000, the reset vector
# pointing there, into NAME.s19.
program() {
    local name=$1 cpu=$2 asm=asm68hc11
    shift 2
    [ "$cpu" = hd6301 ] && asm=asm6301
    { echo "        org \$E000"; printf '%s\n' "$@"; echo "        org \$FFFE"; echo "        fdb \$E000"; } >"$name.asm"
    "$build/$asm" "$name.asm" >"$name.lst" || { fail "$name: $asm failed"; return; }
    mv m.out "$name.s19"
}

# expect STATUS STDOUT STDERR [STDIN] -- ARGS...
expect() {
    local status=$1 out=$2 err=$3 input=$4
    shift 5
    local got_out got_status
    got_out=$(printf '%b' "$input" | "$build/sim6801" "$@" 2>stderr)
    got_status=$?
    [ "$got_status" = "$status" ] || fail "sim6801 $*: status $got_status, wanted $status ($(cat stderr))"
    [ "$got_out" = "$out" ] || fail "sim6801 $*: standard output '$got_out', wanted '$out'"
    [ "$(cat stderr)" = "$err" ] || fail "sim6801 $*: standard error"$'\n'"$(cat stderr)"$'\n'"wanted"$'\n'"$err"
}

program exit7 68hc11 "        ldaa #7" "        staa \$FF00"
program hello 68hc11 "        ldaa #'H'" "        staa \$FF01" "        ldaa #'i'" "        staa \$FF01" "        clr \$FF00"
program echo 68hc11 "loop    ldaa \$FF02" "        cmpa #\$FF" "        beq end" "        staa \$FF01" "        bra loop" \
    "end     clr \$FF00"
program ready 68hc11 "        brclr \$2E \$80 *" "        ldaa #3" "        staa \$FF00"
program forever 68hc11 "        bra *"
program rom 68hc11 "        ldaa #\$12" "        staa \$E000"
program stop 68hc11 "        tap" "        stop"
program slp hd6301 "        slp"
program wai 68hc11 "        wai"
program waiting 68hc11 "        cli" "        wai"
program ticking 68hc11 "        cli" "        bra *" "irq     rti" "        org \$FFF2" "        fdb irq"
program romstack 68hc11 "        lds #\$E0FF" "        cli" "        bra *" "        org \$FFF2" "        fdb \$E000"
program illegal hd6301 "        fcb 0" "        org \$FFEE" "        fdb trap" "trap    ldaa #9" "        staa \$FF00"

ports=(--exit 0xFF00 --putchar 0xFF01 --getchar 0xFF02)
expect 7 "" "" "" -- "${ports[@]}" exit7.s19
expect 0 "Hi" "" "" -- "${ports[@]}" hello.s19
expect 0 "abc" "" "abc" -- "${ports[@]}" echo.s19
expect 3 "" "" "" -- --read 0x2E=0x80 "${ports[@]}" ready.s19
expect 124 "" "sim6801: cycle limit reached at \$E000" "" -- --max-cycles 100 forever.s19
expect 124 "" "sim6801: cycle limit reached at \$E000" "" -- --max-cycles 100 ready.s19
expect 125 "" "sim6801: write of \$12 to ROM at \$E000 by the instruction at \$E002" "" -- --rom 0xE000-0xFFFF rom.s19
# The IRQ at cycle 20 stacks PC $E004 low byte first into ROM: the run ends
# there, the entry counted whole (14 cycles, SP down 9, I set, PC from $FFF2).
expect 125 "" "sim6801: write of \$04 to ROM at \$E0FF by the IRQ entry before the instruction at \$E004
a=\$00 b=\$00 x=\$0000 y=\$0000 sp=\$e0f6 pc=\$e000 cc=\$d8 cycles=34" "" -- \
    --rom 0xE000-0xFFFF --irq-every 20 --registers romstack.s19
# tap of A = 0 clears S: stop stops.
expect 0 "" "sim6801: stop at \$E001" "" -- stop.s19
expect 0 "" "sim6801: slp at \$E000" "" -- -m hd6301 slp.s19
expect 0 "" "sim6801: wai with the I bit set at \$E000" "" -- wai.s19
expect 0 "" "sim6801: wai with no interrupt to come at \$E001" "" -- waiting.s19
# Waiting in wai, the PC is past it.
expect 124 "" "sim6801: cycle limit reached at \$E002" "" -- --irq-every 5000 --max-cycles 3000 waiting.s19
expect 9 "" "" "" -- -m hd6301 --exit 0xFF00 illegal.s19
limit="sim6801: cycle limit reached at \$E000"
expect 124 "" "$limit
a=\$00 b=\$00 x=\$0000 sp=\$0000 pc=\$e000 cc=\$d0 cycles=0" "" -- -m hd6301 --max-cycles 0 --registers slp.s19
expect 124 "" "$limit
a=\$12 b=\$34 x=\$5678 y=\$9abc sp=\$0100 pc=\$e000 cc=\$c1 cycles=0" "" -- --max-cycles 0 \
    --set d=0x1234 --set x=0x5678 --set y=0x9ABC --set sp=256 --set cc=0xC1 --registers forever.s19
expect 124 "" "$limit
e000: 20 fe
fffe: e0 00" "" -- --max-cycles 0 --dump 0xE000-0xE001 --dump 0xFFFE-0xFFFF forever.s19
expect 0 "" "" "" -- --call 0xE000 --poke 0xE000=0x39 forever.s19
# cli 2 and bra 3 reach 11 >= 10 with an IRQ pending since 10: the limit
# ends the run before the IRQ's entry, nothing stacked.
expect 124 "" "sim6801: cycle limit reached at \$E001
a=\$00 b=\$00 x=\$0000 y=\$0000 sp=\$0000 pc=\$e001 cc=\$c0 cycles=11" "" -- \
    --irq-every 10 --max-cycles 10 --registers ticking.s19
# At 11 < 12 the IRQ is taken (9 bytes stacked, I set) and its entry ends
# at 25: the run stops at the handler, traced or not.
for trace in --registers --trace=/dev/null; do
    expect 124 "" "sim6801: cycle limit reached at \$E003
a=\$00 b=\$00 x=\$0000 y=\$0000 sp=\$fff7 pc=\$e003 cc=\$d0 cycles=25" "" -- \
        --irq-every 10 --max-cycles 12 --registers "$trace" ticking.s19
done

# Bad input.
try="Try 'sim6801 --help' for more information."
expect 2 "" "sim6801: no image file
$try" "" --
expect 2 "" "sim6801: unknown option '--frob'
$try" "" -- --frob exit7.s19
expect 2 "" "sim6801: unknown CPU '6809' (choose 68hc11 or hd6301)
$try" "" -- -m 6809 exit7.s19
expect 2 "" "sim6801: unknown image format 'elf' (choose srec, ihex, binary, ascii-hex or tektronix)
$try" "" -- -I elf exit7.s19
expect 2 "" "sim6801: unknown register 'q' (choose a, b, d, x, y, sp or cc)
$try" "" -- --set q=1 exit7.s19
expect 2 "" "sim6801: unknown register 'y' (choose a, b, d, x, sp or cc)
$try" "" -- -m hd6301 --set y=1 exit7.s19
expect 2 "" "sim6801: register a holds a byte: 256 is too large
$try" "" -- --set a=256 exit7.s19
expect 2 "" "sim6801: 'x=0x10000' is not REG=VALUE
$try" "" -- --set x=0x10000 exit7.s19
expect 2 "" "sim6801: '5-3' is not LOW-HIGH
$try" "" -- --rom 5-3 exit7.s19
expect 2 "" "sim6801: 'E000' is not LOW-HIGH
$try" "" -- --rom E000 exit7.s19
expect 2 "" "sim6801: '0x40=1,300' is not ADDR=BYTE[,BYTE]...
$try" "" -- --poke 0x40=1,300 exit7.s19
expect 2 "" "sim6801: '0' is not a count from 1 to 10^15
$try" "" -- --irq-every 0 exit7.s19
expect 1 "" "sim6801: 'main' is no address and no name (no --symbols file)" "" -- --call main exit7.s19
printf 'main $E000\n' >names.map
expect 1 "" "sim6801: 'mian' is no address and no name in names.map" "" -- --symbols names.map -e mian exit7.s19
expect 7 "" "" "" -- --symbols names.map --call main --exit 0xFF00 exit7.s19
# The trace: cycles before, address, name, bytes, the instruction as
# dis6801 writes it, the registers after.
line() { printf '%10s %s %-15s %-15s%-24s%s' "$@"; }
expect 7 "" "$(line 0 e000 main "86 07 " "ldaa    #\$07 " \
    "a=\$07 b=\$00 x=\$0000 y=\$0000 sp=\$0000 pc=\$e002 cc=\$d0 cycles=2")
$(line 2 e002 "" "b7 ff 00 " "staa    \$FF00 " \
    "a=\$07 b=\$00 x=\$0000 y=\$0000 sp=\$0000 pc=\$e005 cc=\$d0 cycles=6")" "" -- \
    --symbols names.map --exit 0xFF00 --trace exit7.s19
printf 'S1050000FF\n' >bad.s19
"$build/sim6801" bad.s19 2>stderr
status=$?
[ "$status" = 1 ] && [[ $(cat stderr) == "bad.s19:1: error: "* ]] || fail "bad record: status $status: $(cat stderr)"
head -c 32 /dev/zero >big.bin
expect 1 "" "sim6801: a binary of 32 bytes does not fit below \$10000 at that address" "" -- -b 0xFFF0 big.bin
expect 1 "" "sim6801: can't read missing.s19: No such file or directory" "" -- missing.s19
checks_done
