 org $300
 fdb $1234,*
 fcb 1,2,3
 fcb 1, 2
 fcb 1 ,2
 fcb 1,,2
 fcb
 fdb
 fcb 256
 fcb <256
 fcb -1,$FFFF,$8000
 fcb 'A','B'
 fcb 'A,'B
 fcc /abc/
 fcc 'a b'
 fcc //
 fcc xabcx
 fcc /Hello, world!!/
