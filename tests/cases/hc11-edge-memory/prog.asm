* memory-only instructions are never direct; inherent ones ignore the operand
 opt c
 asl $10         ; 78 00 10 [6]
 asl <$10        ; 78 00 10 [6]
 asl 5,y         ; 18 68 05 [7]
 asl #5          ; 78 00 05 [6]
 jmp ,x          ; 6e 00 [3]
 aby             ; 18 3a [4]
 nop 5           ; 01 [2]
 inx $1234,y     ; 08 [3]
