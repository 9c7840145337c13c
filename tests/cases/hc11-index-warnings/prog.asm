* indexed offsets outside 0..255 and register letters other than x or y
 opt c
 ldaa 300,x      ; a6 2c [4] warning: Value Truncated
 ldaa -1,x       ; a6 ff [4] warning: Value Truncated
 ldaa 255,x      ; a6 ff [4]
 ldaa 256,y      ; 18 a6 00 [5] warning: Value Truncated
 ldaa 5,z        ; a6 05 [4] warning: Indexed Addressing Assumed
 ldaa 1,2,y      ; a6 01 [4] warning: Indexed Addressing Assumed
 clr 300,y       ; 18 6f 2c [7] warning: Value Truncated
* the bit instructions check neither the offset nor the letter
 bset 300,x 1    ; 1c 2c 01 [7]
 bset 5,z 1      ; 1c 05 01 [7]
