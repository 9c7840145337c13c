* aim, oim, eim, tim: mask, then direct or indexed memory
 opt c
 aim #$FE,$40
 aim #$FE,3,x
 oim #$01,$40
 oim #$01,0,X
 eim #$FF,$40
 eim #$FF,,x
 tim #$80,$40
 tim #$80,255,x
 aim #$1FF,$40
 TIM #-1,>$40
