* a bit number defined later and out of range
 bset bit,$40
next nop
bit equ 9
