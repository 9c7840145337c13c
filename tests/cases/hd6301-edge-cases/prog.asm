* operand edge cases that assemble without error
 opt c
 ldaa <$1234
 ldaa #300
 ldaa 300,x
 ldaa -1,x
 ldaa -1
 ldaa fwd
 ldaa <fwd
 ldaa 5 ,x
 ldaa #5,x
 ldd #5,x
 ldaa 5, x
 ldaa 5,y
 ldaa
 nop ldaa #1,x and more
 clr #5
 bset #3,$40
 bchg 5,$40
 btgl 5,$40
 bclr 1,$40
 aim #$FD,$40
fwd equ $20
 ldaa fwd
