* SPDX-License-Identifier: GPL-3.0-or-later
* echo.asm: interrupt-driven serial echo for the 68HC11
*
* Every character received on the SCI is sent back; a carriage return
* goes back as CR LF.  The SCI receive interrupt puts each byte into a
* 16-byte ring buffer in internal RAM, and the main loop takes the bytes
* out and transmits them, waiting for TDRE.  A short banner is sent once
* after reset.
*
* Target: a 68HC11A8 or the like, program memory at $E000-$FFFF (the
* internal ROM, or an EPROM in expanded mode), internal RAM at
* $0000-$00FF, register block at $1000 (its reset position), 8 MHz
* crystal (E clock 2 MHz), 9600 baud, 8 data bits, no parity.  The COP
* watchdog must be off (NOCOP set in CONFIG): nothing here feeds it.
*
* Assemble and list:  asm68hc11 echo.asm > echo.lst
* EPROM image (8 KB):  srec_cat m.out -fill 0xFF 0xE000 0x10000
*                       -offset -0xE000 -o echo.bin -binary
*
* Expressions are evaluated strictly left to right, and there are no
* parentheses: 2000-9/7 would be (2000-9)/7, and asm6801 warns about it.
* A value that needs another grouping is computed in steps of equ.

* Register block; the registers are addressed as offsets from X = REGS,
* as bset, bclr and brclr have no extended form.
REGS     equ  $1000          register block base after reset
BAUD     equ  $2B            $102B SCI baud rate control
SCCR1    equ  $2C            $102C SCI control 1: word length, wake-up
SCCR2    equ  $2D            $102D SCI control 2: enables
SCSR     equ  $2E            $102E SCI status
SCDR     equ  $2F            $102F SCI data: read receives, write sends

* SCSR bits
TDRE     equ  $80            transmit data register empty
RDRF     equ  $20            receive data register full

* SCCR2 bits
RIE      equ  $20            receive interrupt enable
TE       equ  $08            transmitter enable
RE       equ  $04            receiver enable

BAUD9600 equ  $30            SCP=3 (E/13), SCR=0: 2 MHz/16/13 = 9615 baud

CR       equ  13
LF       equ  10

* Software timing: one millisecond is 2000 E cycles.  The delay loop
* below spends 4 + 7*MSLOOP + 5 cycles per millisecond.
MSCYCLES equ  2000-9         cycles of one millisecond, less the overhead
MSLOOP   equ  MSCYCLES/7     1991/7 = 284 passes: 1997 cycles

* Internal RAM.  Defined before use, so the code reaches it in the
* direct (8-bit address) form.
RXSIZE   equ  16             ring buffer size, a power of two
         org  $0000
rxbuf    rmb  RXSIZE         received bytes, oldest at rxtail
rxhead   rmb  1              next slot the interrupt handler fills
rxtail   rmb  1              next slot the main loop empties
STACK    equ  $00FF          top of internal RAM, grows down

         org  $E000

* Reset: stack, SCI set-up, a pause for the line driver, the banner,
* then echo for ever.
reset    lds  #STACK
         clra
         staa rxhead         ring buffer empty: head = tail
         staa rxtail
         ldx  #REGS
         ldaa #BAUD9600
         staa BAUD,x
         clr  SCCR1,x        8 data bits, no wake-up
         ldaa #TE+RE+RIE     enable transmitter, receiver and
         staa SCCR2,x        the receive interrupt
         ldaa #20            give an RS-232 driver's charge pump
         bsr  delay          20 ms to come up before we talk
         cli                 receive interrupts on from here
         ldx  #banner
         bsr  puts

* Main loop: move bytes from the ring buffer to the transmitter.  The
* handler only ever writes rxhead and the loop only rxtail, and each is
* one byte, so neither side needs interrupts masked.
main     ldab rxtail
         cmpb rxhead
         beq  main           nothing received yet
         ldy  #rxbuf
         aby
         ldaa 0,y            oldest byte
         incb
         andb #RXSIZE-1      wrap the index
         stab rxtail
         bsr  putc
         cmpa #CR
         bne  main
         ldaa #LF            a carriage return also gets a line feed
         bsr  putc
         bra  main

* putc: send the byte in A.  Waits until the transmit data register
* is empty.  Keeps A and X.
putc     pshx
         ldx  #REGS
putc1    brclr SCSR,x TDRE putc1   wait for TDRE
         staa SCDR,x
         pulx
         rts

* puts: send the NUL-terminated string at X.  Leaves X past the NUL.
puts     ldaa 0,x
         inx
         tsta
         beq  puts9          end of string
         bsr  putc
         bra  puts
puts9    rts

* delay: wait A milliseconds (A = 1 to 255).  With the cycle count on,
* the listing shows what each instruction costs and the running total.
         opt  c
delay    ldy  #MSLOOP        inner loop count for one millisecond
dly1     dey
         bne  dly1           7 cycles a pass
         deca
         bne  delay
         rts
         opt  noc

* SCI interrupt.  The CPU has stacked every register, so the handler
* uses them freely.  Reading SCSR and then SCDR clears RDRF (and an
* overrun flag with it).  When the buffer is full the byte is dropped.
* The cycle count shows the handler's length: at 9600 baud a byte
* arrives every 2083 E cycles.
         opt  c
sciisr   ldx  #REGS
         ldab SCSR,x         step 1 of clearing RDRF: read the status
         ldaa SCDR,x         step 2: read the data
         bitb #RDRF
         beq  scidone        not a receive interrupt
         ldab rxhead
         ldy  #rxbuf
         aby
         staa 0,y            the slot at rxhead is always free
         incb
         andb #RXSIZE-1
         cmpb rxtail
         beq  scidone        full: keep the byte out of the queue
         stab rxhead
scidone  rti
         opt  noc

* Interrupts that this program never enables land here; a debugger
* finds the CPU spinning on this branch.
trap     bra  *

banner   fcc  /68HC11 echo ready/
         fcb  CR,LF,0

* Interrupt and reset vectors, $FFD6 to $FFFF
         org  $FFD6
         fdb  sciisr         $FFD6 SCI
         fdb  trap           $FFD8 SPI transfer complete
         fdb  trap           $FFDA pulse accumulator input edge
         fdb  trap           $FFDC pulse accumulator overflow
         fdb  trap           $FFDE timer overflow
         fdb  trap           $FFE0 input capture 4 / output compare 5
         fdb  trap           $FFE2 output compare 4
         fdb  trap           $FFE4 output compare 3
         fdb  trap           $FFE6 output compare 2
         fdb  trap           $FFE8 output compare 1
         fdb  trap           $FFEA input capture 3
         fdb  trap           $FFEC input capture 2
         fdb  trap           $FFEE input capture 1
         fdb  trap           $FFF0 real-time interrupt
         fdb  trap           $FFF2 IRQ
         fdb  trap           $FFF4 XIRQ
         fdb  trap           $FFF6 SWI
         fdb  trap           $FFF8 illegal opcode
         fdb  reset          $FFFA COP failure
         fdb  reset          $FFFC clock monitor failure
         fdb  reset          $FFFE reset
