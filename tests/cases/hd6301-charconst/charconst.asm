* the constant é is byte 0xe9
 fcb 'é
 fdb 'é
 ldaa #'é
 ldd #'é
 ldaa 'é
 fcb 'é/2
