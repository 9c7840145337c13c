        org  $F000
reset   aim  #$FE,$40
        oim  #$01,3,x
        xgdx
        tim  #$80,$41
        beq  reset
        slp
        jmp  reset
        org  $FFFE
        fdb  reset
