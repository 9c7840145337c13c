 nop
 fcb 256
 xyz
 nop
