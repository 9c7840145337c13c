* a forward reference takes the extended form in both passes
 opt c
 ldaa later          ; b6 00 20 [4]
 ldaa <later         ; 96 20 [3]
 ldaa later          ; b6 00 20 [4]
 ldaa later2-later   ; b6 00 10 [4]
 ldaa later+1,x      ; a6 21 [4]
 ldx later           ; fe 00 20 [5]
 cpd later           ; 1a b3 00 20 [7]
 ldy later           ; 18 fe 00 20 [6]
 sty later           ; 18 ff 00 20 [6]
 jsr later           ; bd 00 20 [6]
 bset later $01      ; 14 20 01 [6]
 ldaa #later         ; 86 20 [2]
 ldx #later          ; ce 00 20 [3]
here ldaa later      ; b6 00 20 [4]
later equ $20
later2 equ $30
 ldaa later          ; 96 20 [3]
 ldaa >later         ; b6 00 20 [4]
 ldaa here           ; 96 27 [3]
self ldaa self       ; 96 31 [3]
