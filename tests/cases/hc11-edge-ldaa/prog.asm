* ldaa in every form, the size prefixes and the 0..255 rule
 opt c
 ldaa #$12       ; 86 12 [2]
 ldaa $12        ; 96 12 [3]
 ldaa $1234      ; b6 12 34 [4]
 ldaa $12,x      ; a6 12 [4]
 ldaa $12,Y      ; 18 a6 12 [5]
 ldaa >$12       ; b6 00 12 [4]
 ldaa <$1234     ; 96 34 [3]
 ldaa -1         ; b6 ff ff [4]
 ldaa #$1234     ; 86 34 [2]
 ldaa $ff        ; 96 ff [3]
 ldaa $100       ; b6 01 00 [4]
* next: an empty operand field, which is direct address 0
 ldaa
 ldaa ,x         ; a6 00 [4]
 ldaa #5,x       ; 86 05 [2]
 ldaa 5 ,x       ; 96 05 [3]
 ldaa 5junk      ; 96 05 [3]
 LDAA 5          ; 96 05 [3]
