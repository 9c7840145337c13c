* SPDX-License-Identifier: GPL-3.0-or-later
* idiv: 50000 / 7 = 7142 ($1BE6), remainder 6; fdiv: 1 / 3 = $5555,
* remainder 1.
* cpu: 68hc11
* sim: --call 0xE000 --dump 0x0040-0x0047
* stderr: 0040: 1b e6 00 06 55 55 00 01
* status: 0
        org     $E000
divide  ldd     #50000
        ldx     #7
        idiv
        stx     $40
        std     $42
        ldd     #1
        ldx     #3
        fdiv
        stx     $44
        std     $46
        rts
