 fcc /abxx/
 ldaa ',
 ldy ',y
