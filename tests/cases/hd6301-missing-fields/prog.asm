* fields missing at the end of the operand count 0
 opt c
 bset 3,
 aim #1,
 btst 2,5,
 aim #1,2,
 ldaa 5,
 clr 7,
 ldaa ',
 ldx ,
done nop
 fdb done
