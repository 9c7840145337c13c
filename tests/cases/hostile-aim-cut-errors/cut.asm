 aim #1
 tim #
 bclr 0
 aim
 bset
 btgl 9,
 eim #',
