* An HD6301V1 ROM whose code runs on to $FFED, below its first vector.
        org  $FFE4
res     clra
loop    inca
        staa $13
        ldab $11
        bra  loop
trap    rti
        rti
        fdb  trap,trap,trap,trap,trap,trap,trap,trap
        fdb  res
