* The reset routine shares its vector with COP and CMF; a 16-bit
* immediate that is the address of code is written by its name.
        org  $E000
start   ldx  #other
        bra  start
other   rti
        org  $FFF8
        fdb  other,start,start,start
