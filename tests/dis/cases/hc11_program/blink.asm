* blink.asm
PORTB   equ  $1004
        org  $E000
start   ldaa #$01
loop    staa PORTB
        rola
        bra  loop
        org  $FFFE
        fdb  start
