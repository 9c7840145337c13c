 ldaa start
 ldaa nowhere
