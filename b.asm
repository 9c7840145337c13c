sub     staa $1000
        rts
        fdb  start
