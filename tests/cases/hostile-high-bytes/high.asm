café fcb 'é
 fdb 'é,'ÿ
 ldaa '€
 ldaa #'ÿ
 fcc /été/
 ldab ÿþ
qÿÿÿÿÿÿÿÿÿÿÿÿÿÿ fcb 1 ÿþ comment
 fdb café
