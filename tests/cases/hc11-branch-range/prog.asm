* branch displacements at both ends of the range
 opt c
 bra t1              ; 20 7f [3]
 rmb 127
t1 bra t2            ; 20 fe [3] error: Branch out of Range
 rmb 128
t2 nop               ; 01 [2]
 rmb 125
 bra t2              ; 20 80 [3]
t3 nop               ; 01 [2]
 rmb 126
 bra t3              ; 20 fe [3] error: Branch out of Range
 brset $10 $01 t4    ; 12 10 01 7f [6]
 rmb 127
t4 brset $10 $01 t5  ; 12 10 01 fc [6] error: Branch out of Range
 rmb 128
t5 nop               ; 01 [2]
 rmb 122
 brclr 5,y $01 t5    ; 18 1f 05 01 80 [8]
t6 nop               ; 01 [2]
 rmb 123
 brclr 5,y $01 t6    ; 18 1f 05 01 fb [8] error: Branch out of Range
 bra *               ; 20 fe [3]
