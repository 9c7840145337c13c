* displacements 128 and -129 are out of range, 127 and -128 fit
 bra far
 bra ok
 rmb 126
far nop
ok nop
 org $100
 bra far
 bra ok
