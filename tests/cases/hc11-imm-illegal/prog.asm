* '#' on an instruction that has no immediate form
 stx #1
 jsr #5
 std #1
 sty #1
 staa #1
