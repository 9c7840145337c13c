* jsr: direct 5 cycles, indexed 5 (as the data sheet gives), extended 6
 opt c
 jsr $41
 jsr 3,x
 jsr ,x
 jsr $1234
 jsr >$41
