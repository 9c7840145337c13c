 fill $ff,32
 fcb 1
 org $40
 fcb 2
 rmb 4
 fcb 3
 org $1000
 ldaa #1
