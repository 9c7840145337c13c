#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# asm6801 makes the ROM: --range and --fill in every format (srec_cmp
# against the binary), the checksum kinds on the known vectors, a patch over
# a stock image with its report, --equ, --noice's source lines, and the
# errors: a byte outside the range or on the checksum (status 1, nothing
# written), a bad stock image, and bad values (status 2, nothing written or
# removed).
#
# Usage: rom.sh BINARY_DIR
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/frontend/common.sh" "${1:?usage: rom.sh BINARY_DIR}"
. "$root/tests/require.sh"
require_tools srec_cmp

# bytes FILE HEX: the file's bytes, as od shows them, are HEX.
bytes() {
    local got
    got=$(od -An -tx1 -v "$1" | tr -d ' \n')
    [ "$got" = "$2" ] || fail "$1: $got, expected $2"
}

# ---- A range with its gaps filled, in every format --------------------------
printf '        org  $8004\n        ldaa #$41\n        org  $8008\n        fcb  1,2\n' >p1.asm
run 0 --range='$8000-$800B' --fill='$AA' -o p1.bin p1.asm
bytes p1.bin aaaaaaaa8641aaaa0102aaaa
run 0 --range=0x8000-32779 --fill=170 -o p1.hex p1.asm
same p1.hex ':0C800000AAAAAAAA8641AAAA0102AAAA5A
:00000001FF
'
for pair in "srec motorola" "ihex intel" "tektronix tektronix" "ascii-hex ascii-hex"; do
    set -- $pair
    run 0 --range='$8000-$800B' --fill='$AA' -O "$1" -o "p1.$1" p1.asm
    srec_cmp "p1.$1" "-$2" p1.bin -binary -offset 0x8000 >/dev/null 2>&1 || fail "p1.$1 holds other bytes than p1.bin"
done
# Without a range, --fill fills a binary's gaps.
run 0 --fill=0 -o p2.bin p1.asm
bytes p2.bin 864100000102
run 0 -o p3.bin p1.asm
bytes p3.bin 8641ffff0102

# ---- The checksum kinds, on "123456789" --------------------------------------
printf '        org  $1000\n        fcc  /123456789/\n' >v.asm
run 0 --range='$1000-$100A' --checksum='crc16@$1009' -o crc.bin --map crc.map --xref crc.xref v.asm
bytes crc.bin 31323334353637383929b1
tail -n 1 crc.map | grep -qx 'checksum crc16 at \$1009: \$29B1' || fail "crc.map: $(tail -n 1 crc.map)"
# dis6801 reads the map all the same.
"$bin/dis6801" -b 0x1000 --symbols crc.map crc.bin >crc.dis 2>err || fail "dis6801 --symbols crc.map: $(cat err)"
tail -n 1 crc.xref | grep -qx 'checksum crc16 at \$1009: \$29B1' || fail "crc.xref: $(tail -n 1 crc.xref)"
run 0 --range='$1000-$100A' --checksum='sum16@$1009' -o s16.bin v.asm
bytes s16.bin 31323334353637383901dd
run 0 --range='$1000-$1009' --checksum='sum8@$1009' -o s8.bin v.asm
bytes s8.bin 31323334353637383923
run 0 --range='$1000-$100B' --checksum='sum16c@$100A' -o s16c.bin v.asm
bytes s16c.bin 313233343536373839fff52d
# The checksum's bytes must stay free; an old object goes.
echo stale >crc2.bin
run 1 -q --range='$1000-$100A' --checksum='crc16@$1008' -o crc2.bin v.asm
same err 'v.asm:2: error: byte at $1008 is the crc16 checksum'"'"'s (--checksum): leave it free
'
absent crc2.bin

# ---- A byte outside the range ------------------------------------------------
printf '        org  $7FFF\n        nop\n        nop\n' >low.asm
run 1 -q --range='$8000-$FFFF' -o low.bin low.asm
same err 'low.asm:2: error: byte at $7FFF is outside the range $8000-$FFFF
'
absent low.bin
run 1 -m hd6301 --range='$8000-$FFFF' -O ihex -o low.hex low.asm
absent low.hex

# ---- A patch over a stock HD6301 image ---------------------------------------
# 32 bytes at $FFE0 (a binary ends at $FFFF), each its offset.
printf "$(printf '\\%03o' $(seq 0 31))" >stock.bin
cat >patch.asm <<'SRC'
        org  $FFE0
        fcb  $80,$81,$82,$83,$84,$85,$86,$87,$88,$89
        org  $FFF4
        fcb  $14,$AA
        org  $FFFE
        fdb  $1234
SRC
run 0 -m hd6301 --patch=stock.bin --checksum='sum16@$FFF0' --patch-report=patch.txt -o patched.bin patch.asm
bytes patched.bin 808182838485868788890a0b0c0d0e0f076d121314aa161718191a1b1c1d1234
same patch.txt '$FFE0-$FFE9 10 bytes (was 00 01 02 03 04 05 06 07 ...)
$FFF0-$FFF1 2 bytes (was 10 11)
$FFF5 1 byte (was 15)
$FFFE-$FFFF 2 bytes (was 1E 1F)
'
# The same stock at $9000, and in S-records: the program's bytes land
# outside it.
run 1 -q -m hd6301 --patch=stock.bin --patch-base='$9000' -o p9.bin patch.asm
same err 'patch.asm:2: error: byte at $FFE0 is outside the range $9000-$901F
patch.asm:4: error: byte at $FFF4 is outside the range $9000-$901F
patch.asm:6: error: byte at $FFFE is outside the range $9000-$901F
'
printf 'S1051000AABB85\nS1051002CCDD00\n' >bad.s19
run 1 --patch=bad.s19 -o p10.bin patch.asm
same err 'bad.s19:2: error: checksum mismatch
'
run 1 --patch=bad.s19 --patch-base=0 -o p10.bin patch.asm
same err "asm6801: error: --patch-base is for a binary stock image, and bad.s19 is srec
"

# Runs of 1, 8 and 9 changed bytes (only the 9 are cut short), an equal byte
# no change, over the same stock as a binary, S-records and Intel HEX.
printf '        org  $FFE0\n        fcb  %s\n' "$(seq -s, 0 31)" >stock.asm
run 0 -O srec -o stock.s19 stock.asm
run 0 -O ihex -o stock.hex stock.asm
cat >runs.asm <<'SRC'
        org  $FFE0
        fcb  $AA,$01
        org  $FFE4
        fcb  $BB,$BB,$BB,$BB,$BB,$BB,$BB,$BB
        org  $FFF0
        fcb  $CC,$CC,$CC,$CC,$CC,$CC,$CC,$CC,$CC
SRC
for stock in stock.bin stock.s19 stock.hex; do
    run 0 --patch=$stock --patch-report=runs.txt -o runs.bin runs.asm
    bytes runs.bin aa010203bbbbbbbbbbbbbbbb0c0d0e0fcccccccccccccccccc191a1b1c1d1e1f
    same runs.txt '$FFE0 1 byte (was 00)
$FFE4-$FFEB 8 bytes (was 04 05 06 07 08 09 0A 0B)
$FFF0-$FFF8 9 bytes (was 10 11 12 13 14 15 16 17 ...)
'
done

# ---- The range's edges ---------------------------------------------------------
# One byte, the last of the address space.
printf '        org  $FFFF\n        fcb  $12\n' >top.asm
run 0 --range='$FFFF-$FFFF' -O ihex -o top.hex top.asm
same top.hex ':01FFFF0012EF
:00000001FF
'
# A checksum at the range's first byte: the words 3132 3334 3536 3738 sum
# to $D0D4, so $2F2C makes the sum $0000.
printf '        org  $1002\n        fcc  /12345678/\n' >v2.asm
run 0 --range='$1000-$1009' --checksum='sum16c@$1000' -o first.bin v2.asm
bytes first.bin 2f2c3132333435363738

# ---- --equ: a second program against this one's addresses -------------------
printf 'start   nop\nvalue   equ  $1234\n        org  $E000\nsub     rts\n' >first.asm
run 0 --equ=first.equ -o first.s19 first.asm
same first.equ 'start equ $0000
value equ $1234
sub equ $E000
'
printf '        jsr  sub\n        ldx  #value\n' >second.asm
run 0 -o second.bin first.equ second.asm
bytes second.bin bde000ce1234

# ---- --noice: a line a macro made is its body's line -------------------------
printf 'twice   macro\n        nop\n        nop\n        endm\n        org  $E000\n        twice\n        rts\n' >m.asm
run 0 --noice m.noi -o m.s19 m.asm
same m.noi 'FILE m.asm
LINE 2 0xE000
LINE 3 0xE001
LINE 7 0xE002
'

# ---- Bad values: status 2, nothing written or removed ------------------------
echo keep >old.bin
usage_of() {
    local message=$1
    shift
    run 2 "$@" -o old.bin v.asm
    same err "asm6801: $message
Try 'asm6801 --help' for more information.
"
    same old.bin 'keep
'
}
usage_of "option '--range' needs LOW-HIGH, addresses from \$0000 to \$FFFF, LOW first, as \$8000-\$FFFF, not '\$9000-\$8000'" --range='$9000-$8000'
usage_of "option '--range' needs LOW-HIGH, addresses from \$0000 to \$FFFF, LOW first, as \$8000-\$FFFF, not '0-\$10000'" --range='0-$10000'
usage_of "option '--fill' needs a byte from 0 to 255 (\$FF, 0xFF or 255), not '256'" --fill=256
usage_of "option '--checksum' needs KIND@ADDR, KIND one of sum8, sum16, sum16c and crc16, as crc16@\$FFF0, not 'md5@0'" --checksum=md5@0
usage_of "option '--checksum' needs a range: --range=LOW-HIGH or --patch=STOCK" --checksum=crc16@0
usage_of "the checksum at \$FFFF is not inside the range \$8000-\$FFFF" --range='$8000-$FFFF' --checksum='crc16@$FFFF'
usage_of "a sum16c checksum needs a range of an even size and its address at an even offset in it" --range='$8000-$FFFF' --checksum='sum16c@$8001'
usage_of "option '--patch-report' needs --patch=STOCK" --patch-report=r.txt
usage_of "option '--patch-base' is for a binary stock image of --patch" --patch-base=0
usage_of "'old.bin' is the stock image: it cannot be an output too" --patch=old.bin

passed "rom.sh"
