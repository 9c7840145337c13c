* SPDX-License-Identifier: GPL-3.0-or-later
* A bubble sort of eight bytes in place.
* cpu: 68hc11 hd6301
* sim: --call 0xE000 --poke 0x40=5,3,8,1,9,2,7,4 --dump 0x0040-0x0047
* stderr: 0040: 01 02 03 04 05 07 08 09
* status: 0
table   equ     $40
swapped equ     $50
count   equ     $51
        org     $E000
sort    clr     swapped
        ldx     #table
        ldaa    #7
        staa    count
inner   ldaa    0,x
        cmpa    1,x
        bls     noswap
        ldab    1,x
        stab    0,x
        staa    1,x
        inc     swapped
noswap  inx
        dec     count
        bne     inner
        tst     swapped
        bne     sort
        rts
