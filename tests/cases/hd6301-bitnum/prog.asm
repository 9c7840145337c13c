* bit-number forms assemble as the mask instructions
 opt c
 bclr 0,$40
 bclr 7,5,x
 bset 7,$40
 bset 0,5,X
 btgl 3,$40
 bchg 3,$40
 btgl 4,1,x
 bchg 4,1,x
 btst 6,$40
 btst 2,4,x
 bset #3,$40
 bset 3,$40
 bclr 2,$40
 aim #$FB,$40
 bset 2+3,$40
 bset later,$40
later equ 5
