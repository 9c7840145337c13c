* HD6301 mnemonics that the 68HC11 lacks
 aim #$01,$10
 oim #$01,$10
 eim #$01,$10
 tim #$01,$10
 slp
 btgl 1,$10
 btst 1,$10
 bchg 1,$10
