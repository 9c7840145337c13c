 org $ffe0
 zmb 32
 fcb 1,2
 org $fffe
 fdb $abcd
 ldaa $1234
 org $ffff
 ldaa $1234
here fdb here
