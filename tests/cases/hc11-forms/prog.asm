* every operand class in every addressing form it has
 opt c
* CL_GENERAL
 adda #$12           ; 8b 12 [2]
 adda $12            ; 9b 12 [3]
 adda $1234          ; bb 12 34 [4]
 adda $12,x          ; ab 12 [4]
 adda $12,y          ; 18 ab 12 [5]
* CL_NO_IMMEDIATE
 jsr $12             ; 9d 12 [5]
 jsr $1234           ; bd 12 34 [6]
 jsr 0,X             ; ad 00 [6]
 jsr 0,y             ; 18 ad 00 [7]
* CL_LONG_IMMEDIATE
 addd #$1234         ; c3 12 34 [4]
 addd $12            ; d3 12 [5]
 addd $1234          ; f3 12 34 [6]
 addd $12,x          ; e3 12 [6]
 addd $12,y          ; 18 e3 12 [7]
* CL_PAGE3_LONG_IMMEDIATE
 cpd #$1234          ; 1a 83 12 34 [5]
 cpd $12             ; 1a 93 12 [6]
 cpd $1234           ; 1a b3 12 34 [7]
 cpd >$12            ; 1a b3 00 12 [7]
 cpd $12,x           ; 1a a3 12 [7]
 cpd $12,y           ; cd a3 12 [7]
* CL_X_LONG_IMMEDIATE
 cpx #$1234          ; 8c 12 34 [4]
 cpx $12             ; 9c 12 [5]
 cpx $1234           ; bc 12 34 [6]
 cpx $12,x           ; ac 12 [6]
 cpx $12,y           ; cd ac 12 [7]
 ldx <$1234          ; de 34 [4]
* CL_X_NO_IMMEDIATE
 stx $12             ; df 12 [4]
 stx $1234           ; ff 12 34 [5]
 stx -1              ; ff ff ff [5]
 stx $12,x           ; ef 12 [5]
 stx $12,y           ; cd ef 12 [6]
* CL_Y_LONG_IMMEDIATE
 cpy #$1234          ; 18 8c 12 34 [5]
 cpy $12             ; 18 9c 12 [6]
 cpy $1234           ; 18 bc 12 34 [7]
 cpy $12,x           ; 1a ac 12 [7]
 cpy $12,y           ; 18 ac 12 [7]
 ldy >$12            ; 18 fe 00 12 [6]
* CL_Y_NO_IMMEDIATE
 sty $12             ; 18 df 12 [5]
 sty $1234           ; 18 ff 12 34 [6]
 sty $12,x           ; 1a ef 12 [6]
 sty $12,Y           ; 18 ef 12 [6]
* CL_MEMORY_ONLY
 clr $12             ; 7f 00 12 [6]
 clr $1234           ; 7f 12 34 [6]
 clr $12,x           ; 6f 12 [6]
 clr $12,y           ; 18 6f 12 [7]
 jmp $1234           ; 7e 12 34 [3]
 jmp 0,y             ; 18 6e 00 [4]
* CL_BIT_SET_CLEAR
 bclr $12 $34        ; 15 12 34 [6]
 bclr $12,x $34      ; 1d 12 34 [7]
 bclr $12,y $34      ; 18 1d 12 34 [8]
* CL_BIT_BRANCH, each to its own first byte
 brset $12 $34 *     ; 12 12 34 fc [6]
 brset $12,x $34 *   ; 1e 12 34 fc [7]
 brset $12,y $34 *   ; 18 1e 12 34 fb [8]
