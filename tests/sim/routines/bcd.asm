* SPDX-License-Identifier: GPL-3.0-or-later
* BCD addition by daa: 4567 + 5678 = 10245, each digit pair a byte.
* The carry out of the high byte is the result's first byte: ldaa keeps
* C, where clra would clear it.
* cpu: 68hc11 hd6301
* sim: --call 0xE000 --poke 0x40=0x45,0x67,0x56,0x78 --dump 0x0044-0x0046
* stderr: 0044: 01 02 45
* status: 0
x       equ     $40
y       equ     $42
r       equ     $44
        org     $E000
bcdadd  ldaa    x+1
        adda    y+1
        daa
        staa    r+2
        ldaa    x
        adca    y
        daa
        staa    r+1
        ldaa    #0
        rola
        staa    r
        rts
