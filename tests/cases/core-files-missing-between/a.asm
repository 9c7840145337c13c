start nop
 ldaa #1
 fcb 256
