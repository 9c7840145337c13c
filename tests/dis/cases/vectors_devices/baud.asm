* The SCI set up through its registers, directly and off X.
        org  $E000
start   ldaa #$30
        staa $102B
        ldx  #$1000
        staa $2D,x
        inx
        staa $2D,x
        bra  start
        org  $FFFE
        fdb  start
