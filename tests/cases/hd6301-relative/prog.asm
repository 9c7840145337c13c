* relative branches backward and forward
 org $100
 opt c
back bra back
 bne fwd
 bsr back
 beq *+2
 bhs fwd
 bcc fwd
 blo back
fwd nop
