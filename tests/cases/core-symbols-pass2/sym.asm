x equ y
y equ 5
Loop NOP
loop nop
 fdb Loop,loop,x,y
 fdb undefined
 rmb n
after nop
n equ 2
 fdb after
