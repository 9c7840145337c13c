* warnings of the indexed, mask and bit-number forms
 opt c
 ldaa 300,y
 ldaa 5a,x
 clr 300,x
 stab -128,X
 bset 1,$140
 bset 1,<$140
 ldaa <300,x
 oim #1,-1,x
 aim #1,2,y
 btst 0,2, x
 tim #1,300,y
