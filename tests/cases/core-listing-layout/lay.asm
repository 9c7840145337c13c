* layout of the listing

 org $100
 ldaa #$12
there
 fdb there
   
 fcc /0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!"#$%&'(/
