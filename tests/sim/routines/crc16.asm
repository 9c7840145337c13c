* SPDX-License-Identifier: GPL-3.0-or-later
* CRC-16/XMODEM (polynomial $1021, start 0) of "123456789": $31C3.
* cpu: 68hc11 hd6301
* sim: --exit 0xFF00 --dump 0x0080-0x0081
* stderr: 0080: 31 c3
* status: 0
crc     equ     $40
count   equ     $42
result  equ     $80
        org     $E000
start   lds     #$00FF
        ldx     #text
        ldd     #0
        std     crc
next    ldaa    0,x
        beq     done
        eora    crc
        staa    crc
        ldab    #8
        stab    count
bit     ldd     crc
        asld
        bcc     nox
        eora    #$10
        eorb    #$21
nox     std     crc
        dec     count
        bne     bit
        inx
        bra     next
done    ldd     crc
        std     result
        clra
        staa    $FF00
text    fcc     "123456789"
        fcb     0
        org     $FFFE
        fdb     start
