start nop
start nop
1abc nop
$x fcb 1
a+b nop
_ok.$1 nop
 fdb start
