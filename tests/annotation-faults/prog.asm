 opt c
 ldaa #$41 ; 86 41 [2]
 ldaa #$42 ; 86 43 [2]
 ldaa $41 ; 96 41 [4]
 ldab #1 ; c6 01
 fcc "abcdefg" ; 61 62 63 64 65 66
 opt nol
 nop ; 01
 opt l
 nop ; 01 [2] remark
