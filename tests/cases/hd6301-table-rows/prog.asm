* every mnemonic of the table, in table order
 opt c
 aba
 abx
 adca #1
 adcb #1
 adda #1
 addb #1
 addd #1
 aim #1,$10
 anda #1
 andb #1
 asl 0,x
 asla
 aslb
 asld
 asr 0,x
 asra
 asrb
 bcc *
 bchg 0,$10
 bclr 0,$10
 bcs *
 beq *
 bge *
 bgt *
 bhi *
 bhs *
 bita #1
 bitb #1
 ble *
 blo *
 bls *
 blt *
 bmi *
 bne *
 bpl *
 bra *
 brn *
 bset 0,$10
 bsr *
 btgl 0,$10
 btst 0,$10
 bvc *
 bvs *
 cba
 clc
 cli
 clr 0,x
 clra
 clrb
 clv
 cmpa #1
 cmpb #1
 com 0,x
 coma
 comb
 cpx #1
 daa
 dec 0,x
 deca
 decb
 des
 dex
 eim #1,$10
 eora #1
 eorb #1
 inc 0,x
 inca
 incb
 ins
 inx
 jmp 0,x
 jsr $10
 ldaa #1
 ldab #1
 ldd #1
 lds #1
 ldx #1
 lsl 0,x
 lsla
 lslb
 lsld
 lsr 0,x
 lsra
 lsrb
 lsrd
 mul
 neg 0,x
 nega
 negb
 nop
 oim #1,$10
 oraa #1
 orab #1
 psha
 pshb
 pshx
 pula
 pulb
 pulx
 rol 0,x
 rola
 rolb
 ror 0,x
 rora
 rorb
 rti
 rts
 sba
 sbca #1
 sbcb #1
 sec
 sei
 sev
 slp
 staa $10
 stab $10
 std $10
 sts $10
 stx $10
 suba #1
 subb #1
 subd #1
 swi
 tab
 tap
 tba
 tim #1,$10
 tpa
 tst 0,x
 tsta
 tstb
 tsx
 txs
 wai
 xgdx
