start org $100
 ldaa #1
buf rmb 10
 fcb 1
 zmb 0
 bsz 3
 fill $ff,3
 fill $1234,2
 fill 1,0
five equ 5
neg equ -1
 rmb -2
 fcb 2
fin end
 ttl My Program
 page
 nam x
 name y
 pag
 spc
 org
 fdb start,buf,five,fin,neg
