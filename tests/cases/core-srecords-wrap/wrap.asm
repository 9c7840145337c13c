 org $fff0
 fill $aa,20
 fcb 1
