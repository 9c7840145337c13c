* A jump through a table: the flow stops at the jmp.
        org  $E000
start   ldx  #table
        ldx  0,x
        jmp  0,x
table   fdb  one,two,three
one     rts
two     rts
three   rts
        org  $FFFE
        fdb  start
