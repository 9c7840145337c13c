* SPDX-License-Identifier: GPL-3.0-or-later
* 16 x 16 -> 32 bits by four mul: $1234 * $5678 = $06260060.
* cpu: 68hc11 hd6301
* sim: --call 0xE000 --poke 0x40=0x12,0x34,0x56,0x78 --dump 0x0044-0x0047
* stderr: 0044: 06 26 00 60
* status: 0
a       equ     $40
b       equ     $42
r       equ     $44
        org     $E000
mul16   ldaa    a+1
        ldab    b+1
        mul
        std     r+2
        ldaa    a
        ldab    b
        mul
        std     r
        ldaa    a+1
        ldab    b
        mul
        addd    r+1
        std     r+1
        bcc     m1
        inc     r
m1      ldaa    a
        ldab    b+1
        mul
        addd    r+1
        std     r+1
        bcc     m2
        inc     r
m2      rts
