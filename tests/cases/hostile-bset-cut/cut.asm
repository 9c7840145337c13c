 opt c
 fdb 1234,5
 bset 5,
 fcb 1,2,3,$77
 bset ',
 bclr 5
 bset 5,y
 brclr 5,
 brset ,
 ldaa 5,
 ldaa ,
 brset 5,y
 bset
