 nop
 bogus
