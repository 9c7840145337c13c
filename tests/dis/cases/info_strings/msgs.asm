* A table of messages, each ending in a zero.
        org  $E000
start   ldx  #msgs
        bra  start
msgs    fdb  hello,bye
hello   fcc  "HELLO"
        fcb  0
bye     fcc  "BYE"
        fcb  0
        org  $FFFE
        fdb  start
