* branch displacements are taken modulo 65536
 opt c
 org $fff0
 bra $10             ; 20 1e [3]
 brset $10 $01 $10   ; 12 10 01 1a [6]
 org 5
 bra $fff0           ; 20 e9 [3]
 brclr 5,x $01 $fff0 ; 1f 05 01 e5 [7]
