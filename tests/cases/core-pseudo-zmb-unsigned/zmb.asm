 zmb -1
 fcb 1
