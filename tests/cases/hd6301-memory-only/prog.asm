* memory-only: indexed or extended, never direct
 opt c
 clr $41
 clr <$41
 clr #5
 clr #5,x
 clr 3,x
 clr ,X
 tst $1234
 tst 0,x
 jmp $1000
 jmp ,x
 neg -1
 inc 255,x
