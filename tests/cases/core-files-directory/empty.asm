* nothing but an equate
x equ nowhere
