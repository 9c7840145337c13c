* the offset of an indexed operand must be followed by its comma
 ldaa 5)x,x
 ldaa 5),x
