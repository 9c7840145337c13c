 jmp start
 ldaa 300,x
