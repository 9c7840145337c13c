        org  $E000
        nop
        rts
