* A string after the call, which the routine steps over.
        org  $E000
s       jsr  p
        fcc  /HELLO/
        fcb  0
        bra  s
p       rts
        org  $FFFE
        fdb  s
