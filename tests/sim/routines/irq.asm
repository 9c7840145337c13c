* SPDX-License-Identifier: GPL-3.0-or-later
* An IRQ every 1000 cycles, counted by its handler while the program waits
* in wai; the fifth ends the run with the count as the status. The IRQ
* vector is $FFF2 on the 68HC11, $FFF8 on the HD6301: both point at the
* handler. Cycles: the 68HC11 waits from cycle 25, takes the fifth IRQ at
* 5000 with the registers stacked already, then inc (6) and rti (12),
* ldaa (3), cmpa (2), bne (3) and staa (4): 5030. The HD6301 waits from 18
* and takes 3 cycles to fetch the vector out of wai, then inc (6), rti
* (10), ldaa (3), cmpa (2), bne (3), staa (4): 5031.
* cpu: 68hc11 hd6301
* sim: --irq-every 1000 --exit 0xFF00 --registers
* stderr.68hc11: a=$05 b=$00 x=$0000 y=$0000 sp=$00ff pc=$e011 cc=$c0 cycles=5030
* stderr.hd6301: a=$05 b=$00 x=$0000 sp=$00ff pc=$e011 cc=$c0 cycles=5031
* status: 5
count   equ     $40
        org     $E000
start   lds     #$00FF
        clr     count
        cli
loop    wai
        ldaa    count
        cmpa    #5
        bne     loop
        staa    $FF00
irq     inc     count
        rti
        org     $FFF2
        fdb     irq,irq,irq,irq,irq,irq,start
