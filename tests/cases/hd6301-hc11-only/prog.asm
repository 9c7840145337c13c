* 68HC11 instructions are not HD6301 ones
 ldy #1
 brset $10 $01 *
 brclr 5,x $01 *
 idiv
 fdiv
 aby
 abY
 stop
 xgdy
 iny
 cpd #1
 sty $10
 lda #1
 ldad #1
 cmpx #1
 sta $10
