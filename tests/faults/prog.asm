 jmp later
 fcb 1,2
later nop
