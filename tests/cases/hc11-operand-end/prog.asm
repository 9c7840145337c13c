* operands that end right after the comma: full length, missing fields 0
* (bset 5, gives 1c 05 00; brclr 5, branches to 0; ldaa 5, lacks its letter)
 opt c
 ldaa $7777
 bset 5,
 ldaa $7777
 brclr 5,
 ldaa $7777
 ldaa 5,
 bclr 5,y
 brset 6,y
after nop
