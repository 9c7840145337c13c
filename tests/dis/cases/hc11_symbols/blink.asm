* blink.asm
PORTB   equ  $1004
        org  $E000
start   ldaa #$01
begin   equ  start
loop    staa PORTB
        rola
        bra  loop
        org  $FFFE
        fdb  start
