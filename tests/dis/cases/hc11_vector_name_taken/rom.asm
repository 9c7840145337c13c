* a vector's name given to another address by the symbol file
        org  $E000
        ldaa #$01
        rts
        org  $FFFE
        fdb  $E000
