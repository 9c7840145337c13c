* the encoder examples: bytes and cycles
 org $1000
 opt c
 ldaa #$41
 ldaa $41
 ldaa $1234
 ldaa >$41
 ldaa 5,x
 ldd #$1234
 staa ,x
 clr $41
 clr 3,x
 aim #$FE,$40
 aim #$FE,3,x
 bclr 0,$40
 bset 7,$40
 btst 2,4,x
 bra *
