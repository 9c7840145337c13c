* bset, bclr, brset, brclr: memory operand, mask, branch target
 opt c
 bset $10 $80        ; 14 10 80 [6]
 bset 5,x $80        ; 1c 05 80 [7]
 bset 5,y $80        ; 18 1c 05 80 [8]
 bclr $10 #$80       ; 15 10 80 [6]
* a comma before the mask reads as an index: offset $10, then mask 80 decimal
 bset $10,$80        ; 1c 10 50 [7]
 brset $10 $01 there ; 12 10 01 08 [6]
 brclr 5,y $01 there ; 18 1f 05 01 03 [8]
 bset $1234 $01      ; 14 34 01 [6]
there nop            ; 01 [2]
 brset 5,x $01 there ; 1e 05 01 fb [7]
