* without its comma a statement still takes three bytes
 bset 3
 aim #1
 bset 3;$40
 bset
 oim #2
* the five above take 15 bytes: each probe warns if that is not so
 ldaa *-15,x
 ldaa *+238,x
