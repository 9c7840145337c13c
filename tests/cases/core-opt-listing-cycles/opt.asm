 nop
 opt c
 nop
 ldaa $12
 fcb 1
 opt noc
 nop
 opt contc
 ldaa #1
* comment with cycles on

 opt c ; count from here
 ldaa $1234
 opt l,c
 nop
 opt nol
 nop
 fcb 7
 opt l
 nop
