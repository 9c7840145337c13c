* SPDX-License-Identifier: GPL-3.0-or-later
* timer.asm: heartbeat LED and debounced push-button for the HD6301
*
* The timer's output compare interrupts every 10 ms.  Once a second the
* handler lights the heartbeat LED on P10 for 50 ms.  The main loop
* watches a push-button on P17 (to ground, with a pull-up: low while
* pressed), debounces it for 20 ms and toggles the LED on P11 at every
* press.  At reset both LEDs light for half a second as a lamp test.
*
* Target: HD6301V1 in single-chip mode, program in the internal ROM at
* $F000-$FFFF, internal RAM at $0080-$00FF, 4.9152 MHz crystal
* (E clock 1.2288 MHz).  LEDs light when their pin is high.
*
* Assemble and list:  asm6301 timer.asm > timer.lst
* ROM image (4 KB):   srec_cat m.out -fill 0xFF 0xF000 0x10000
*                       -offset -0xF000 -o timer.bin -binary
*
* The bit instructions name a bit number and a direct address:
* bset n,addr (OIM), bclr n,addr (AIM), btgl n,addr (EIM) and
* btst n,addr (TIM); aim, oim, eim and tim take a mask: #mask,addr.
* Each is one instruction, so an interrupt never falls between its
* read and its write, as it could in a ldaa/oraa/staa sequence.

* Internal registers, all in the direct page
P1DDR    equ  $00            port 1 data direction (write only)
P2DDR    equ  $01            port 2 data direction (write only)
PORT1    equ  $02            port 1 data
PORT2    equ  $03            port 2 data
TCSR     equ  $08            timer control and status
FRC      equ  $09            free-running counter, $09-$0A
OCR      equ  $0B            output compare register, $0B-$0C

* TCSR bit numbers
EOCI     equ  3              enable the output compare interrupt
OCF      equ  6              output compare flag

* Port 1 bit numbers and masks
BEAT     equ  0              heartbeat LED
LAMP     equ  1              LED toggled by the button
KEY      equ  7              push-button input, low when pressed
LEDS     equ  $03            mask of both LED bits
OUTPUTS  equ  $03            P10 and P11 out, the rest in

* Timing at E = 1.2288 MHz
TICK     equ  12288          E cycles in 10 ms
BEATS    equ  100            ticks per heartbeat: one second
FLASH    equ  5              ticks the heartbeat LED stays lit
DBNCCYC  equ  24576-13       E cycles in 20 ms, less the overhead
DBNCLOOP equ  DBNCCYC/4      24563/4 = 6140 passes: 20 ms

* Internal RAM, defined before use so that it is reached directly
         org  $0080
ticks    rmb  1              ticks left in this second
STACK    equ  $00FF          top of internal RAM

         org  $F000

reset    lds  #STACK
         aim  #$FF-LEDS,PORT1    LED latches low before the pins
         ldaa #OUTPUTS           turn into outputs, so they start
         staa P1DDR              dark; a DDR takes stores only

* Lamp test: both LEDs on for half a second
         oim  #LEDS,PORT1
         ldab #25
lamp     bsr  debounce       25 x 20 ms
         decb
         bne  lamp
         aim  #$FF-LEDS,PORT1

* First compare one tick from now; reading TCSR and then writing OCR
* also clears any stale compare flag.
         ldaa #BEATS
         staa ticks
         ldaa TCSR
         ldd  FRC
         addd #TICK
         std  OCR
         bset EOCI,TCSR      output compare interrupt on
         cli

* Main loop: wait for a press that lasts past the bounce, toggle the
* LED, then wait for a release that does.
main     btst KEY,PORT1      Z is set while the key is down
         bne  main
         bsr  debounce
         btst KEY,PORT1
         bne  main           only a bounce
         btgl LAMP,PORT1
release  btst KEY,PORT1
         beq  release
         bsr  debounce
         btst KEY,PORT1
         beq  release        bounced back down
         bra  main

* debounce: wait 20 ms, 5 (bsr) + 3 + 4*DBNCLOOP + 5 E cycles, plus
* whatever the timer interrupt takes meanwhile.  Uses X.  With the
* cycle count on, the listing shows each instruction's cost.
         opt  c
debounce ldx  #DBNCLOOP
dbnc1    dex
         bne  dbnc1          4 cycles a pass
         rts
         opt  noc

* Output compare interrupt, every 10 ms.  The next compare is set one
* tick after the last one, not after now, so the interrupt latency
* never adds up.  Reading TCSR with OCF set, then writing OCR, clears
* OCF.
         opt  c
ocfisr   ldaa TCSR
         ldd  OCR
         addd #TICK
         std  OCR
         dec  ticks
         bne  ocf1
         ldaa #BEATS         a new second:
         staa ticks
         bset BEAT,PORT1     heartbeat LED on
         rti
ocf1     ldaa ticks
         cmpa #BEATS-FLASH
         bne  ocf2
         bclr BEAT,PORT1     flash over: LED off
ocf2     rti
         opt  noc

* Interrupts that this program never enables land here; a debugger
* finds the CPU spinning on this branch.
trap     bra  *

* Interrupt and reset vectors, $FFEE to $FFFF
         org  $FFEE
         fdb  trap           $FFEE TRAP: illegal opcode or address
         fdb  trap           $FFF0 SCI
         fdb  trap           $FFF2 timer overflow
         fdb  ocfisr         $FFF4 output compare
         fdb  trap           $FFF6 input capture
         fdb  trap           $FFF8 IRQ1
         fdb  trap           $FFFA SWI
         fdb  trap           $FFFC NMI
         fdb  reset          $FFFE reset
