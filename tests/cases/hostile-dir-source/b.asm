 fdb start
 fcb 256
