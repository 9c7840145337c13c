        org  $E000
start   bra  start
        org  $FFFE
        fdb  start
