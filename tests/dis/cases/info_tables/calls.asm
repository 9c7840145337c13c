* The same routines called first: the table is found without an info file.
        org  $E000
start   jsr  one
        jsr  two
        jsr  three
        bra  start
table   fdb  one,two,three
one     rts
two     rts
three   rts
        org  $FFFE
        fdb  start
