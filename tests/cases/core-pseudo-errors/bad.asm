 fill 1 ,2
 fcc /abc
 equ 5
 opt L
 opt
 opt list
 opt c:
 fcc
 fcb 1
