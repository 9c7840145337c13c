 staa #5
 stx #$1234
 jsr #0
 aim $FE,$40
 tim 1,x
 oim
 bset 8,$40
 bclr -1,$40
 btst 9
 bset $10 $80
* none of the above emits a byte: the probe warns if one did
 ldaa *+255,x
