// SPDX-License-Identifier: GPL-3.0-or-later
// The checks for lines that assemble without a word but not as meant: one
// table of source lines with the warning each gives (or none), for both
// CPUs; the whole-file checks; and the switches that turn them off.
#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "traps/traps.h"

namespace {

// Feeds assembler source to line_traps, source_traps and check_values and compares the names,
// columns, messages and notes that come back with exact expectations. Four of the LineTraps tests
// walk one constant table: one checks its rows as they stand, the others feed the edit or the
// spelling a warning offers back in and expect silence, so the wording of notes is itself test
// input. The random tests check only that positions stay in bounds. The SourceTraps tests pass
// whole files as strings, where line numbers, continuations and equ values count. The TrapSwitches
// tests apply options in sequence and ask what is on and what fails.
constexpr int both = 3, hc11 = 1, hd6301 = 2;

// One row of the table. A null name means the line must draw nothing; its column is then 0 and its
// message and note are null, so a test has to look for null before it builds a std::string from
// any of them, which would be undefined. Four tests read each new row, and a warned row for
// precedence or parentheses may also move the exact count its own test ends with.
struct LineCase {
    // Bits, not a number of CPUs: 1 for the 68HC11, 2 for the HD6301, 3 for both. "x:slp" has two
    // rows for this reason, one with bit 2 that expects a warning and one with bit 1 that expects
    // none.
    int cpus;
    // Held without its newline, which the tests append before the call. The bytes matter as typed,
    // the leading blank included, since column counts them and FixesAreSilent edits the line by
    // position.
    const char* line;
    const char* name;  // null: no warning
    // The place where the reading goes wrong, not the start of the operand. In " cpx
    // #msgtab+NMSG*2" the '#' is byte 6, msgtab fills 7 to 12, '+' is 13, NMSG fills 14 to 17, and
    // the '*' that regroups is 18.
    int column;
    // Compared whole, so a change of wording in a check has to be made here too. The values quoted
    // are wrapped by hand: 2000000 is $1E8480, whose low 16 bits are $8480, and 9999*9999 is
    // 99980001, which leaves 37601 or $92E1.
    const char* message;
    // Compared whole like the message, and also taken apart by PrecedenceNotesAreSilent and
    // ParenthesesNotesAreSilent. They find the spellings by the fixed words around them, such as
    // "write ", "; or, to keep ", ", put " and " without parentheses", so those words cannot
    // change in the notes alone.
    const char* note;
};

// Columns count bytes from 1; every line starts with one blank unless it
// has a label.
const LineCase line_cases[] = {
    // Parentheses start no term: the value is what came before the '('.
    {both, " ldaa #(5)", "parentheses", 8, "'(' does not group: the expression ends before it, and the rest is ignored",
     "write 5 without parentheses; expressions run left to right"},
    {both, " fdb 2*(3+4)", "parentheses", 8,
     "'(' does not group: the expression ends before it, and the rest is ignored",
     "write 3+4*2; expressions run left to right"},
    {both, " ldx #(end-start)/2", "parentheses", 7,
     "'(' does not group: the expression ends before it, and the rest is ignored",
     "write end-start/2 without parentheses; expressions run left to right"},
    {both, " fcb -(1)", "parentheses", 7, "'(' does not group: the expression ends before it, and the rest is ignored",
     "expressions have no parentheses and run left to right"},

    // Left to right, an operator above one before it groups otherwise. The
    // usual reading is taken as meant, and warned about, unless the line is
    // an idiom of left-to-right code; every warned line's note gives a
    // spelling of each reading that draws none (PrecedenceNotesAreSilent).
    {both, " cpx #msgtab+NMSG*2", "precedence", 18, "msgtab+NMSG*2 is (msgtab+NMSG)*2, not msgtab+(NMSG*2)",
     "write NMSG*2+msgtab; or, to keep (msgtab+NMSG)*2, put msgtab+NMSG in an equ on the line before"},
    {both, " ldaa #a-b*c", "precedence", 11, "a-b*c is (a-b)*c, not a-(b*c)",
     "write -b*c+a; or, to keep (a-b)*c, put a-b in an equ on the line before"},
    {both, " ldd #a|b&c", "precedence", 10, "a|b&c is (a|b)&c, not a|(b&c)",
     "write b&c|a; or, to keep (a|b)&c, put a|b in an equ on the line before"},
    {both, " fdb buf+len/2", "precedence", 13, "buf+len/2 is (buf+len)/2, not buf+(len/2)",
     "write len/2+buf; or, to keep (buf+len)/2, put buf+len in an equ on the line before"},
    {both, " fdb a*b+c*d", "precedence", 11, "a*b+c*d is (a*b+c)*d, not a*b+(c*d)",
     "split it with equ; expressions run left to right"},
    {both, "x equ <base+i*2 ; x", "precedence", 14, "base+i*2 is (base+i)*2, not base+(i*2)",
     "write <i*2+base; or, to keep (base+i)*2, put base+i in an equ on the line before"},
    {both, " fdb *-n*3 a+b*c in the comment", "precedence", 9, "*-n*3 is (*-n)*3, not *-(n*3)",
     "write -n*3+*; or, to keep (*-n)*3, put *-n in an equ on the line before"},
    // Left-to-right code as meant: sizes of tables (a difference of names
    // divided), groups of numbers alone, and nothing above what came before.
    {both, "JUMPN equ *-jumps/2", nullptr, 0, nullptr, nullptr},
    {both, "SIZE equ end-start/2", nullptr, 0, nullptr, nullptr},
    {both, " fdb end-start%4", nullptr, 0, nullptr, nullptr},
    {both, " ldx #end-start/2*3", nullptr, 0, nullptr, nullptr},
    {both, " ldd #n+1*2", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #val&$0F+'0", nullptr, 0, nullptr, nullptr},
    {both, " fdb *-2*3", nullptr, 0, nullptr, nullptr},
    {both, " fdb count*2+base", nullptr, 0, nullptr, nullptr},
    {both, " ldx #*-table", nullptr, 0, nullptr, nullptr},
    {both, " fdb 2*3+4", nullptr, 0, nullptr, nullptr},
    {both, " fdb 10-2-3", nullptr, 0, nullptr, nullptr},
    {both, " fdb a+b&c", nullptr, 0, nullptr, nullptr},
    {both, " fdb a/b*c", nullptr, 0, nullptr, nullptr},

    // A character constant has one quote.
    {both, " fcb 'H','i',13,10,0", "char-quote", 8,
     "a character constant has one quote: this second quote ends the operand", "write fcb 'H,'i,13,10,0"},
    {both, " cmpa #'A'+1", "char-quote", 10, "a character constant has one quote: this second quote ends the operand",
     "write cmpa #'A+1"},
    {both, " fcb 'A'", nullptr, 0, nullptr, nullptr},
    {both, " fcb 'A' ;letter", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #'''", nullptr, 0, nullptr, nullptr},
    {both, " fcb 'A,'B", nullptr, 0, nullptr, nullptr},

    // A label needs a blank after its colon when a mnemonic follows.
    {both, "start:nop", "label-colon", 6, "'start:nop' is all one label: 'nop' is not taken as the mnemonic",
     "write a blank after the colon: start: nop"},
    {both, "go:LDAA #5", "label-colon", 3, "'go:LDAA' is all one label: 'LDAA' is not taken as the mnemonic",
     "write a blank after the colon: go: LDAA #5"},
    {hd6301, "x:slp", "label-colon", 2, "'x:slp' is all one label: 'slp' is not taken as the mnemonic",
     "write a blank after the colon: x: slp"},
    {hc11, "x:slp", nullptr, 0, nullptr, nullptr},
    {both, "start: nop", nullptr, 0, nullptr, nullptr},
    {both, "a:b nop", nullptr, 0, nullptr, nullptr},

    // A comment needs a blank before it, and a comment line a '*' in column 1.
    {both, " nop;comment", "comment", 5, "a comment needs a blank before it: 'nop;comment' is read as one mnemonic",
     "write nop ;comment"},
    {both, "loop ; wait", "comment", 6,
     "';' begins a comment only after a mnemonic or an operand; here it is read as a mnemonic",
     "put the comment on a line of its own, with '*' in column 1"},
    {both, "  * note", "comment", 3, "'*' begins a comment only in column 1; here it is read as a mnemonic",
     "move the '*' to column 1"},
    {both, "loop * note", "comment", 6, "'*' begins a comment only in column 1; here it is read as a mnemonic",
     "put the comment on a line of its own, with '*' in column 1"},
    {both, "; note", "comment", 1, "';' in column 1 begins a label, not a comment",
     "begin a comment line with '*' in column 1"},
    {both, "done;here nop", "comment", 5, "a comment needs a blank before it: 'done;here' is all one label",
     "write a blank before ';'"},
    {both, " nop ;comment", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #5;five", nullptr, 0, nullptr, nullptr},
    {both, "* comment (with ' and 0x10)", nullptr, 0, nullptr, nullptr},

    // Option words are case-sensitive.
    {both, " OPT C", "opt-case", 6, "option words are lower case: 'C' is not an option", "write OPT c"},
    {both, " opt NOL", "opt-case", 6, "option words are lower case: 'NOL' is not an option", "write opt nol"},
    {both, " OPT c", nullptr, 0, nullptr, nullptr},
    // One option per opt: the first word alone is read.
    {both, " opt l,c", "opt-list", 7, "only the first option of an opt is read: ',c' is ignored",
     "write one opt for each option: opt l, then opt c"},
    {both, " opt c ; count from here", nullptr, 0, nullptr, nullptr},

    // A number's base is its prefix; 0x and 0b read as 0.
    {both, " ldaa 0x10", "number-prefix", 7, "0x10 is read as 0, and the text after the 0 is ignored",
     "write $10 for a hexadecimal number"},
    {both, " fcb 1,0b0101", "number-prefix", 8, "0b0101 is read as 0, and the text after the 0 is ignored",
     "write %0101 for a binary number"},
    {both, " ldx 0,x", nullptr, 0, nullptr, nullptr},

    // 68HC11 bset and friends: a comma means an index register.
    {hc11, " bset $10,$80", "bset-comma", 10,
     "the comma makes this the X-indexed form: offset $10, and the mask is read from '80'",
     "write bset $10 $80; a blank separates the address and the mask"},
    {hc11, " bset $10,#$80", "bset-comma", 10,
     "the comma makes this the X-indexed form: offset $10, and the mask is read from '$80'",
     "write bset $10 #$80; a blank separates the address and the mask"},
    {hc11, " brclr $10,$01,loop", "bset-comma", 11,
     "the comma makes this the X-indexed form: offset $10, and the mask is read from '01'",
     "write brclr $10 $01 loop; a blank separates the address and the mask"},
    {hc11, " bset 0,x,#$80", "bset-comma", 10, "a comma after the index register leaves the mask empty: the mask is 0",
     "write bset 0,x #$80; a blank separates the address and the mask"},
    {hc11, " bclr 5,z $01", "bset-comma", 9, "'z' is not an index register: this is the X-indexed form",
     "write 5,x or 5,y"},
    {hc11, " bset 5,", nullptr, 0, nullptr, nullptr},
    {hc11, " bset $10 $80", nullptr, 0, nullptr, nullptr},
    {hc11, " bset 5,Y #$80", nullptr, 0, nullptr, nullptr},
    {hc11, " brset 5,x $01 loop", nullptr, 0, nullptr, nullptr},
    // The HD6301 forms take their commas.
    {hd6301, " bset 3,$40", nullptr, 0, nullptr, nullptr},
    {hd6301, " btst 2,4,x", nullptr, 0, nullptr, nullptr},
    {hd6301, " aim #$FE,3,x", nullptr, 0, nullptr, nullptr},
    {hd6301, " aim #(1),$40", "parentheses", 7,
     "'(' does not group: the expression ends before it, and the rest is ignored",
     "write 1 without parentheses; expressions run left to right"},

    // Text the assembler does not read as an expression.
    {both, " nop (x)", nullptr, 0, nullptr, nullptr},
    {both, " fcc (hello)", nullptr, 0, nullptr, nullptr},
    {both, " ttl Main (v2) a+b*c", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #5 (five) a+b*c 'x'y", nullptr, 0, nullptr, nullptr},
    {both, " fcb 1 ,(2)", "operand-blank", 8, "a blank ends the operand: ',(2)' is not read",
     "write fcb 1,(2) without blanks"},

    // '~' is no operator.
    {both, " ldaa #~$0F", "complement", 8, "'~' is no operator: the expression ends before it, and its value is 0",
     "write -$0F-1: -x-1 is the complement of x"},
    {both, " anda #~MASK", "complement", 8, "'~' is no operator: the expression ends before it, and its value is 0",
     "write -MASK-1: -x-1 is the complement of x"},
    {both, " ldaa #MASK&~BIT", "complement", 13,
     "'~' is no operator: the expression ends before it, and the rest is ignored",
     "write -BIT-1&MASK: -x-1 is the complement of x"},
    {both, " ldaa #-$0F-1", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #-BIT-1&MASK", nullptr, 0, nullptr, nullptr},

    // '>>' and '<<' are no operators; '>' asks for the 16-bit form.
    {both, " ldaa #ADDR>>8", "shift", 12,
     "'>>' is no operator: the expression ends before it, so this is ADDR unshifted",
     "write ADDR&$FF00/256 to shift it right by 8"},
    {both, " ldd #ADDR>>8", "shift", 11,
     "'>>' is no operator: the expression ends before it, so this is ADDR unshifted",
     "write ADDR&$FF00/256&$FF to shift it right by 8"},
    {both, " fdb 1<<4", "shift", 7, "'<<' is no operator: the expression ends before it, so this is 1 unshifted",
     "write 1*16 to shift it left by 4"},
    {both, " ldaa #>ADDR", "high-byte", 8,
     "'>' asks for the 16-bit form, not the high byte: an 8-bit immediate keeps the low byte of ADDR",
     "write #ADDR&$FF00/256 for the high byte"},
    {both, " ldaa #ADDR&$FF00/256", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #<ADDR", nullptr, 0, nullptr, nullptr},
    {both, " ldaa >ADDR", nullptr, 0, nullptr, nullptr},
    {both, " ldd #>ADDR", nullptr, 0, nullptr, nullptr},

    // An 8-bit immediate keeps the low byte of a larger number.
    {both, " ldaa #$1234", "immediate-range", 8, "an 8-bit immediate keeps the low byte: #$1234 is read as #$34",
     "write a value of 0 to 255, or #<$1234 for its low byte"},
    {both, " cmpb #256", "immediate-range", 8, "an 8-bit immediate keeps the low byte: #256 is read as #$00",
     "write a value of 0 to 255, or #<256 for its low byte"},
    {hd6301, " aim #$1FF,$40", "immediate-range", 7, "an 8-bit immediate keeps the low byte: #$1FF is read as #$FF",
     "write a value of 0 to 255, or #<$1FF for its low byte"},
    {both, " ldaa #255", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #-1", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #<$1234", nullptr, 0, nullptr, nullptr},
    {both, " ldd #$1234", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #LONGNAME", nullptr, 0, nullptr, nullptr},

    // Numbers and results wrap to 16 bits.
    {both, "ECLOCK equ 2000000", "overflow", 12, "2000000 does not fit in 16 bits: it is read as $8480",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " fdb $12345", "overflow", 6, "$12345 does not fit in 16 bits: it is read as $2345",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " fdb 256*256", "overflow", 9, "256*256 does not fit in 16 bits: it is read as $0000",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " fdb $FFFF+1", "overflow", 11, "$FFFF+1 does not fit in 16 bits: it is read as $0000",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " fdb 9999*9999*9999*9999*9999*9999", "overflow", 10,
     "9999*9999 does not fit in 16 bits: it is read as $92E1",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " IF $10000", "overflow", 5, "$10000 does not fit in 16 bits: it is read as $0000",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " rept 65537", "overflow", 7, "65537 does not fit in 16 bits: it is read as $0001",
     "values are 16 bits, 0 to 65535 ($FFFF): keep every number and result within them"},
    {both, " fdb 65535,-32768,$FFFF,%1111111111111111", nullptr, 0, nullptr, nullptr},
    {both, "PERIOD equ ECLOCK/1000", nullptr, 0, nullptr, nullptr},

    // A number ends at its first character that is no digit of its base.
    {both, " ldaa #0FFh", "number-suffix", 8,
     "0FFh is read as 0: a number ends at the first character that is not a decimal digit",
     "write $FF for a hexadecimal number"},
    {both, " ldaa #10h", "number-suffix", 8,
     "10h is read as 10: a number ends at the first character that is not a decimal digit",
     "write $10 for a hexadecimal number"},
    {both, " ldaa #1010b", "number-suffix", 8,
     "1010b is read as 1010: a number ends at the first character that is not a decimal digit",
     "write %1010 for a binary number"},
    {both, " fdb 17q", "number-suffix", 6,
     "17q is read as 17: a number ends at the first character that is not a decimal digit",
     "write @17 for an octal number"},
    {both, " ldaa #10", nullptr, 0, nullptr, nullptr},
    {both, " ldaa 10,x", nullptr, 0, nullptr, nullptr},
    {both, " fdb 12b", nullptr, 0, nullptr, nullptr},
    {both, " fdb 10hz", nullptr, 0, nullptr, nullptr},

    // Strings: fcc's ends at its delimiter, fcb has none.
    {both, " fcc \"Hi\",0", "fcc-list", 10, "the text ends at its closing delimiter: ',0' is not read",
     "put the bytes after the text on a line of their own: fcb 0"},
    {both, " fcb \"Hi\",0", "double-quote", 6,
     "'\"' begins no string in fcb: the item is 0, and the list ends before it",
     "write fcc \"Hi\" for the text, then fcb 0"},
    {both, " fcb 1,\"x\"", "double-quote", 8,
     "'\"' begins no string in fcb: the item is 0, and the list ends before it", "write fcc \"x\" for the text"},
    {both, " ldaa #\"A\"", "double-quote", 8,
     "'\"' begins no string or character: the value is 0, and the operand ends before it",
     "a character constant is written with one apostrophe: 'A"},
    {both, " fcc \"Hi\"", nullptr, 0, nullptr, nullptr},
    {both, " fcc /a,b/ ,0 after a blank", nullptr, 0, nullptr, nullptr},

    // A comma ends no list.
    {both, " fcb 1,2,", "trailing-comma", 9, "a comma at the end of the list adds an item of 0",
     "remove the last comma, or end the line with a backslash to go on in the next"},
    {both, " fdb 1, ; two", "trailing-comma", 7, "a comma at the end of the list adds an item of 0",
     "remove the last comma, or end the line with a backslash to go on in the next"},
    {both, " fcb 1,,2", nullptr, 0, nullptr, nullptr},
    {both, " fcb", nullptr, 0, nullptr, nullptr},

    // A blank ends the operand.
    {both, " ldaa 5 ,x", "operand-blank", 9, "a blank ends the operand: ',x' is not read",
     "write ldaa 5,x without blanks"},
    {both, " fcb 1 ,2", "operand-blank", 8, "a blank ends the operand: ',2' is not read",
     "write fcb 1,2 without blanks"},
    {both, " ldaa #2 + 3", "operand-blank", 10, "a blank ends the operand: '+ 3' is not read",
     "write ldaa #2+3 without blanks"},
    {both, " ldaa #2 - the count", nullptr, 0, nullptr, nullptr},
    {both, " ldaa #2 +3 and more", nullptr, 0, nullptr, nullptr},
    {both, " nop , wait", nullptr, 0, nullptr, nullptr},

    // A label on org takes the counter before it.
    {both, "vecs org $FFFE", "org-label", 1,
     "a label on org takes the location counter before the org, not the origin the listing shows",
     "put vecs on the first statement after the org"},
    {both, " org $FFFE", nullptr, 0, nullptr, nullptr},
    {both, "vecs rmb 2", nullptr, 0, nullptr, nullptr},

    // The 68HC11's bit instructions have no extended form: the address is
    // cut to its low byte (PORTB at $1004 becomes $04).
    {hc11, " bset $1004 $01", "bit-direct", 7, "bset has no extended form: $1004 is read as the direct address $04",
     "with X at the page: ldx #$1000, then bset $04,x $01"},
    {hc11, " brclr 4100 $80 * ; wait", "bit-direct", 8,
     "brclr has no extended form: 4100 is read as the direct address $04",
     "with X at the page: ldx #$1000, then brclr $04,x $80 *"},
    {hc11, " bset $04,x $01", nullptr, 0, nullptr, nullptr},
    {hc11, " bclr <$1004 $01", nullptr, 0, nullptr, nullptr},
    {hc11, " bset $FF $01", nullptr, 0, nullptr, nullptr},

    // The HD6301's "#mask,addr" and "n,addr" with a blank after the comma.
    {hd6301, " tim #%10, IOP2", "comma-blank", 11,
     "a blank after the comma ends the operand: the address is 0, and 'IOP2' is not read",
     "write tim #%10,IOP2 without blanks"},
    {hd6301, " aim #$10, $20,x", "comma-blank", 11,
     "a blank after the comma ends the operand: the address is 0, and '$20,x' is not read",
     "write aim #$10,$20,x without blanks"},
    {hd6301, " bclr 3, $40", "comma-blank", 9,
     "a blank after the comma ends the operand: the address is 0, and '$40' is not read",
     "write bclr 3,$40 without blanks"},
    {hd6301, " tim #%10,IOP2", nullptr, 0, nullptr, nullptr},
    {hd6301, " eim #1,3,x ; x", nullptr, 0, nullptr, nullptr},
    {hd6301, " oim #8, ; no address", nullptr, 0, nullptr, nullptr},

    // GNU as's direct mark is the location counter here.
    {both, " ldaa *0x40", "direct-star", 7,
     "'*' is the location counter, not a mark of the direct form: the operand is *, and '0x40' is not read",
     "write ldaa <$40 for the direct form"},
    {hc11, " bset *0x40 $81", "direct-star", 7,
     "'*' is the location counter, not a mark of the direct form: the address is *, and '0x40' is read as the mask",
     "write bset $40, then the mask after a blank"},
    {both, " ldaa <$40", nullptr, 0, nullptr, nullptr},
    {both, " ldx #*+3", nullptr, 0, nullptr, nullptr},

    // No operand, or none after '#': the value is 0.
    {both, " ldaa", "missing-operand", 2, "'ldaa' has no operand: it is read as ldaa 0, the address 0",
     "write the operand after the mnemonic"},
    {both, " bra ; later", "missing-operand", 2, "'bra' has no operand: it is read as bra 0, a branch to address 0",
     "write the operand after the mnemonic"},
    {both, " ldaa # 5", "operand-blank", 8, "a blank ends the operand: the immediate value is 0, and '5' is not read",
     "write ldaa #5 without blanks"},
    {both, " nop", nullptr, 0, nullptr, nullptr},
    {hc11, " bset", "missing-operand", 2, "'bset' has no operand: it is read as bset 0, the address 0",
     "write the operand after the mnemonic"},
    // The HD6301 rejects these: "#mask expected", "Comma expected".
    {hd6301, " aim", nullptr, 0, nullptr, nullptr},
    {hd6301, " bset ; none", nullptr, 0, nullptr, nullptr},
    {both, " ldaa # the count", "operand-blank", 8,
     "a blank ends the operand: the immediate value is 0, and 'the' is not read", "write ldaa #the without blanks"},

    // A digit its base does not have ends the number.
    {both, " ldaa #$FG", "number-digit", 10,
     "'G' is no digit of a hexadecimal number: $FG is read as $F, and the rest is ignored",
     "a hexadecimal number has the digits 0 to 9 and A to F"},
    {both, " ldaa #%102", "number-digit", 11,
     "'2' is no digit of a binary number: %102 is read as %10, and the rest is ignored",
     "a binary number has the digits 0 and 1"},
    {both, " ldaa #@78", "number-digit", 10,
     "'8' is no digit of an octal number: @78 is read as @7, and the rest is ignored",
     "an octal number has the digits 0 to 7"},
    {both, " ldaa #$FF", nullptr, 0, nullptr, nullptr},
};

// Where a note's spelling is an edit of the line, the edited line draws
// no warning.
TEST(LineTraps, FixesAreSilent)
{
    // Counts the edits tried, once per row and CPU, so that a row for both CPUs can add 2. Without
    // it the test would pass with nothing checked if no trap offered an edit any more.
    int checked = 0;
    for (const LineCase& c : line_cases) {
        for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301}) {
            // Rows that expect silence have nothing to edit, and a CPU whose bit is not in the
            // row's mask may rightly give a different answer, so both are passed over.
            if (c.name == nullptr || (c.cpus & (cpu == engine::Cpu::hc11 ? hc11 : hd6301)) == 0)
                continue;
            SCOPED_TRACE(c.line);
            // The 5 is only a line number other than 1, since the first line is treated
            // differently when it begins with a byte-order mark. The joined std::string is a
            // temporary that lives to the end of this statement, so the pointer from c_str() stays
            // good for the whole call.
            const std::vector<Trap> traps = line_traps((std::string(c.line) + "\n").c_str(), 5, cpu);
            // empty() comes first because traps[0] of an empty vector is undefined. A row that
            // should warn but does not is passed over here without a failure;
            // EachLineGivesItsWarning is the test that reports it.
            if (traps.empty() || !traps[0].fix)
                continue;
            // The edit goes into a copy without the newline, as its column and length are
            // positions in the row's own text.
            std::string fixed = c.line;
            // Columns count from 1 and std::string positions from 0, hence the minus 1. An edit
            // that starts beyond the end of the text makes replace throw std::out_of_range, which
            // fails the test rather than writing outside the string.
            fixed.replace(static_cast<std::size_t>(traps[0].fix->column - 1),
                          static_cast<std::size_t>(traps[0].fix->length), traps[0].fix->text);
            // Asks for no trap of any kind, not just for the first one to be gone, so an edit that
            // trades one warning for another fails as well.
            EXPECT_TRUE(line_traps((fixed + "\n").c_str(), 5, cpu).empty()) << fixed;
            ++checked;
        }
    }
    // A lower bound, unlike the exact counts of the two note tests below: rows whose traps carry
    // an edit can be added without touching it.
    EXPECT_GE(checked, 8);
}

// Runs each row once for each CPU in its mask and expects either nothing or exactly one trap that
// matches in all four parts. A line that draws a second warning fails too, so a row has to be
// written so that only the trap it is about can apply.
TEST(LineTraps, EachLineGivesItsWarning)
{
    for (const LineCase& c : line_cases) {
        for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301}) {
            if ((c.cpus & (cpu == engine::Cpu::hc11 ? hc11 : hd6301)) == 0)
                continue;
            // The same row may run for both CPUs, so the trace names the CPU as well; the line
            // alone would not tell which of the two runs failed.
            SCOPED_TRACE(std::string(cpu == engine::Cpu::hc11 ? "68hc11: " : "hd6301: ") + c.line);
            const std::vector<Trap> traps = line_traps((std::string(c.line) + "\n").c_str(), 5, cpu);
            if (c.name == nullptr) {
                // The text after << is evaluated only when the expectation fails, that is, when
                // there is at least one trap. That is why front() may stand here although the
                // vector is empty whenever the row passes.
                EXPECT_TRUE(traps.empty()) << traps.front().name << ": " << traps.front().message;
                continue;
            }
            // ASSERT rather than EXPECT, because the lines below index traps[0]. It returns from
            // the whole test, so the first row with a wrong number of traps hides the results of
            // the rows after it.
            ASSERT_EQ(traps.size(), 1u);
            // Compares the characters of the two names; comparing the pointers would depend on
            // whether equal literals share storage.
            EXPECT_STREQ(traps[0].name, c.name);
            EXPECT_EQ(traps[0].column, c.column);
            EXPECT_EQ(traps[0].message, c.message);
            EXPECT_EQ(traps[0].note, c.note);
        }
    }
}

// Both readings of every line the precedence check warns about have a
// spelling that draws no warning: the note's "write S" for the usual one,
// and for the one as written its held part in an equ, then the rest.
TEST(LineTraps, PrecedenceNotesAreSilent)
{
    // The words that divide a note into the spelling of the usual reading and that of the reading
    // as written. Its length is used below to step over it, so the text is kept in one place.
    const std::string keep = "; or, to keep ";
    int checked = 0;
    for (const LineCase& c : line_cases) {
        // The order of the conditions matters: a silent row has a null name and a null note, and
        // neither may reach a std::string. The row for a*b+c*d drops out at the last condition, as
        // its note only says to split the line and offers no spelling to try.
        if (c.name == nullptr || std::string(c.name) != "precedence" ||
            std::string(c.note).find(keep) == std::string::npos)
            continue;
        SCOPED_TRACE(c.line);
        const std::string note = c.note;
        const std::size_t semi = note.find(keep);
        // The 6 is the length of "write ". For the msgtab row the divider begins at position 19,
        // so this takes 13 characters from 6 on: NMSG*2+msgtab.
        const std::string usual = note.substr(6, semi - 6);  // after "write "
        // Searched for from the divider on, so that nothing in the first spelling can match.
        const std::size_t put = note.find(", put ", semi);
        // What stands between the divider and ", put ", in the msgtab row (msgtab+NMSG)*2. The
        // parentheses only show the grouping here; the assembler has none, so this text cannot be
        // tried as it is.
        const std::string as_written = note.substr(semi + keep.size(), put - semi - keep.size());
        // The part to be put in an equ, msgtab+NMSG in the same row. The 6 here is the length of
        // ", put ", and the end is looked for from there on.
        const std::string held = note.substr(put + 6, note.find(" in an equ", put) - put - 6);
        // The step below cuts held.size() + 2 characters off as_written, which is right only if it
        // begins with the held part in parentheses. A note that names one part and puts another in
        // the equ stops the test here instead of giving a meaningless spelling.
        ASSERT_EQ(as_written.substr(0, held.size() + 2), "(" + held + ")");
        // Three lines for the two readings. In the msgtab row they are " fdb NMSG*2+msgtab", then
        // "T equ msgtab+NMSG" and " fdb T*2", where 11 + 2 characters of (msgtab+NMSG)*2 have been
        // replaced by T. They use fdb whatever the row's own mnemonic is, which leaves the
        // expression as the thing under test.
        const std::string spellings[] = {" fdb " + usual, "T equ " + held,
                                         " fdb T" + as_written.substr(held.size() + 2)};
        // Each line is checked by itself, so T is not known as a number when " fdb T*2" is read;
        // the silence does not rest on its value.
        for (const std::string& line : spellings)
            for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301})
                EXPECT_TRUE(line_traps((line + "\n").c_str(), 5, cpu).empty()) << line;
        // Counts rows here, not rows times CPUs as in FixesAreSilent.
        ++checked;
    }
    // Exact, so that a note that no longer contains the divider is noticed instead of being
    // skipped in silence. Of the seven precedence rows, six offer both spellings; a new row of
    // that form raises this number.
    EXPECT_EQ(checked, 6);
}

// What the parentheses note writes draws no warning of its own.
TEST(LineTraps, ParenthesesNotesAreSilent)
{
    int checked = 0;
    for (const LineCase& c : line_cases) {
        // Silent rows have a null note, which becomes an empty string here so that starts_with
        // below can be asked of any row.
        const std::string note = c.note == nullptr ? "" : c.note;
        // Leaves out the row for -(1), whose note states the rule and offers no spelling.
        if (c.name == nullptr || std::string(c.name) != "parentheses" || !note.starts_with("write "))
            continue;
        // Takes the text between "write " and the first ';'. For 2*(3+4) this is 3+4*2, which read
        // from left to right is 7*2 = 14, the value that the parentheses were meant to give.
        std::string spelling = note.substr(6, note.find(';') - 6);
        // Some notes go on in words after the expression: "5 without parentheses" has to become 5,
        // or the words would be tried as part of the line. The note for 2*(3+4) has no such ending
        // and is left as it is.
        if (spelling.ends_with(" without parentheses"))
            spelling.erase(spelling.size() - std::string(" without parentheses").size());
        // Both CPUs are tried even for the aim row, which is for the HD6301 alone, because only
        // its expression is used, after fdb.
        for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301})
            EXPECT_TRUE(line_traps((" fdb " + spelling + "\n").c_str(), 5, cpu).empty()) << spelling;
        ++checked;
    }
    // Three rows for both CPUs and the aim row have a note that begins with "write ". As in the
    // precedence test, the exact number catches a reworded note that would otherwise just drop
    // out.
    EXPECT_EQ(checked, 4);
}

TEST(LineTraps, ByteOrderMarkOnTheFirstLineOnly)
{
    for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301}) {
        // The blank after \xBF also ends the escape, since a hexadecimal escape in C++ takes in as
        // many hexadecimal digits as follow it.
        const std::vector<Trap> first = line_traps("\xEF\xBB\xBF nop\n", 1, cpu);
        // The size of 1 also shows that the mark does not set off a second warning, although its
        // bytes stand in column 1 where a label would begin.
        ASSERT_EQ(first.size(), 1u);
        EXPECT_STREQ(first[0].name, "bom");
        EXPECT_EQ(first[0].column, 1);
        EXPECT_EQ(first[0].message, "the file begins with a UTF-8 byte-order mark, which is read as text of this line");
        EXPECT_EQ(first[0].note, "save the file without a byte-order mark");
        EXPECT_TRUE(line_traps("\xEF\xBB\xBF nop\n", 2, cpu).empty());
    }
}

// A line's text ends at its NUL, with or without the newline.
TEST(LineTraps, LastLineWithoutNewline)
{
    // The only fixed line passed without a newline, as the last line of a file may be. The '(' is
    // byte 8, after the blank, four letters, a blank and the '#', just as in the table's row with
    // the newline.
    const std::vector<Trap> traps = line_traps(" ldaa #(5)", 9, engine::Cpu::hc11);
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].column, 8);
}

// Any text: no crash, no read past the line (the sanitizer build sees it),
// and every column inside the line or just after it.
TEST(LineTraps, AnyTextIsSafe)
{
    // A fixed seed, and % instead of a standard distribution, give the same lines on every
    // platform: the standard fixes the output of mt19937 but not how a distribution uses it. A
    // failure can therefore be repeated.
    std::mt19937 random(6801);
    // Mostly characters that some check reacts to, with few plain letters and digits, so that
    // short random lines reach many of them. It also holds a newline and the three bytes of the
    // byte-order mark, which may thus turn up anywhere and in pieces. The '~' right after \xBF
    // ends that escape; a hexadecimal digit in its place would be taken into it.
    const char alphabet[] = "#(),'$%@*+-/&|^;:<> \txXyYb019aZ_.\\\n\xEF\xBB\xBF~\"hF";
    for (int k = 0; k < 20000; ++k) {
        // A length of 0 to 39; together with the empty prefix below, this lets a wholly empty line
        // come up.
        std::string line(static_cast<std::size_t>(random() % 40), ' ');
        for (char& c : line)
            c = alphabet[random() % (sizeof alphabet - 1)];
        // sizeof counts the NUL that ends the literal, and the minus 1 keeps it from being drawn.
        // A NUL inside the line would end the text early and leave the rest untested.
        const std::string prefix[] = {" bset ", " brclr ", " fcb ", " fdb ", " aim ", " ldaa ", " opt ", ""};
        // Random text alone would seldom spell a mnemonic. Seven of the eight prefixes get the
        // line as far as an operand, and the empty one leaves the text to begin in column 1, where
        // labels and comment lines start.
        line = prefix[random() % std::size(prefix)] + line;
        // The line number passed below is 1 + k % 2, so the lines are taken by turns as the first
        // of a file and as a later one, and both ways of treating the byte-order mark are run.
        for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301})
            for (const Trap& t : line_traps(line.c_str(), 1 + k % 2, cpu)) {
                EXPECT_GE(t.column, 1) << line;
                // One past the last byte is allowed, for a trap about something that is missing at
                // the end. The size includes the prefix.
                EXPECT_LE(t.column, static_cast<int>(line.size()) + 1) << line;
            }
    }
}

// Whole sources of such lines, continued or not: every trap names a line of
// the source and a column inside its text or just after it.
TEST(SourceTraps, AnySourceIsSafe)
{
    std::mt19937 random(6301);
    // Pieces that join into awkward sources: backslashes with and without a CR, both kinds of line
    // end, openings of quotes and lists, and an equ whose value later pieces can use. "/0" is a
    // slash and a zero, not a NUL, so " ldaa #x" followed by it divides a known or unknown name by
    // zero.
    const char* pieces[] = {" fcb 1,", "* c", " ldaa #1 ;", "\\", "\\\r",         "\n", "\r\n",     " ",
                            "x",       "'",   "\"",         ",",  "\nx equ $FFF", "*x", " ldaa #x", "/0"};
    for (int k = 0; k < 5000; ++k) {
        std::string source;
        // 0 to 29 pieces, so the empty source occurs too. The start value is drawn once, and the
        // draws inside the loop do not change the number of rounds.
        for (int n = static_cast<int>(random() % 30); n > 0; --n)
            source += pieces[random() % std::size(pieces)];
        for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301}) {
            const SourceTraps s = source_traps(source, cpu);
            for (const FileTrap& t : s.traps) {
                EXPECT_GE(t.line, 1) << source;
                // The bound is never below 1, so a source for which no lines are counted does not
                // make the limit 0.
                EXPECT_LE(t.line, std::max<std::int64_t>(s.lines, 1)) << source;
                EXPECT_GE(t.trap.column, 1) << source;
                // The column is measured against the text the trap carries with it, not against
                // the source. For a continued statement that text is the joined one, which may be
                // longer than any single line of the file.
                EXPECT_LE(t.trap.column, static_cast<int>(t.text.size()) + 1) << source;
            }
        }
    }
}

// A whole file and the traps expected from it. The last three members run in parallel, one entry
// per trap; the test compares only the size of lines with the number of traps and then indexes all
// three, so a row with fewer columns or names would be read out of bounds.
struct FileCase {
    const char* what;
    // The exact contents, with each \r, \n and missing final newline spelled out, as these are
    // what the rows are about.
    std::string bytes;
    std::vector<std::int64_t> lines;  // one per trap, in order
    std::vector<int> columns;
    std::vector<std::string> names;
};

TEST(SourceTraps, CarriageReturnsAndLostLastLines)
{
    const std::string long_line = std::string(300, 'x') + "\n";  // two of the assembler's lines
    // The pairs that differ by one byte mark the limits. " fcb 1,2\x" loses its line when the x is
    // the file's last byte, but not when a newline follows. The column is that of the backslash:
    // in " fcb 1,2\" the blank is 1, fcb is 2 to 4, the operand 6 to 8 and the backslash 9. A file
    // with CR alone gives one trap for the whole file, not one for each CR.
    const FileCase cases[] = {
        {"CR alone", " nop\r nop\r", {1}, {1}, {"cr-line-ends"}},
        {"CR LF", " nop\r\n nop\r\n", {}, {}, {}},
        {"LF", " nop\n nop\n", {}, {}, {}},
        {"backslash before the last character", " nop\n fcb 1,2\\x", {2}, {9}, {"lost-line"}},
        {"backslash at the end", " nop\n fcb 1,2\\\n", {2}, {9}, {"lost-line"}},
        {"backslash at the end, CR LF", " fcb 1,2\\\r\n", {1}, {9}, {"lost-line"}},
        {"after a long line", long_line + " fcb 1,2\\x", {3}, {9}, {"lost-line"}},
        {"continued, then complete", " fcb 1,\\\n2\n", {}, {}, {}},
        {"newline after the x", " fcb 1,2\\x\n", {}, {}, {}},
        {"a backslash alone", "\\\n", {}, {}, {}},
        // A comment that ends in a backslash takes the next line into it.
        {"after an operand", " ldaa #1  see C:\\\n staa $40\n", {1}, {17}, {"comment-continued"}},
        {"a comment line", "* note \\\n nop\n", {1}, {8}, {"comment-continued"}},
        {"after nop, CR LF", " nop wait\\\r\n nop\r\n", {1}, {10}, {"comment-continued"}},
        {"twice", "* a\\\n* b\\\n nop\n", {1, 2}, {4, 4}, {"comment-continued", "comment-continued"}},
        {"in the operand", " fcb 1,2,\\\n 3,4\n", {}, {}, {}},
        {"into an empty line", "* a\\\n\n* b\\\n  \n", {}, {}, {}},
        {"empty", "", {}, {}, {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FileTrap> traps = source_traps(c.bytes, engine::Cpu::hc11).traps;
        // Has to stop the test on a difference, as the loop below indexes both sides by the number
        // of traps.
        ASSERT_EQ(traps.size(), c.lines.size());
        for (std::size_t i = 0; i < traps.size(); ++i) {
            EXPECT_EQ(traps[i].line, c.lines[i]);
            EXPECT_EQ(traps[i].trap.column, c.columns[i]);
            // The std::string on the right makes this a comparison of characters, not of pointers.
            EXPECT_EQ(traps[i].trap.name, c.names[i]);
        }
    }
    // FileCase has no place for a note and its rows run for the 68HC11 only, so the note of a lost
    // line, and the same result on the HD6301, are checked here for a file of one line.
    const std::vector<FileTrap> lost = source_traps(" fcb 1,2\\x", engine::Cpu::hd6301).traps;
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].trap.note, "end the file with a newline");
}

// Each line's traps carry its number as the assembler counts lines; the
// listing follows opt nol and opt l.
TEST(SourceTraps, LineNumbersAndListedLines)
{
    const std::string source = " nop\n"
                               " fcb 1,\\\n"
                               "  (2)\n"
                               " OPT nol\n"
                               " ldaa 0x10\n"
                               "x opt l\n"
                               " opt NOL\n"
                               " fdb a+b*c\n";
    const SourceTraps s = source_traps(source, engine::Cpu::hc11);
    ASSERT_EQ(s.traps.size(), 4u);
    // The joined statement is reported under the number of its last line, 3, not of the line it
    // begins on.
    EXPECT_EQ(s.traps[0].line, 3);
    EXPECT_STREQ(s.traps[0].trap.name, "parentheses");
    // Counted in the joined text " fcb 1,  (2)", from which the backslash and the newline are
    // gone: the comma is 7, the two blanks are 8 and 9, and the '(' is 10. In its own line the '('
    // would be 3.
    EXPECT_EQ(s.traps[0].trap.column, 10);
    EXPECT_EQ(s.traps[1].line, 5);
    EXPECT_STREQ(s.traps[1].trap.name, "number-prefix");
    EXPECT_EQ(s.traps[2].line, 7);
    EXPECT_STREQ(s.traps[2].trap.name, "opt-case");
    EXPECT_EQ(s.traps[3].line, 8);
    EXPECT_STREQ(s.traps[3].trap.name, "precedence");
    EXPECT_EQ(s.listed, (std::vector<LineRun>{{1, 1}, {3, 3}, {6, 8}}));
}

// The value of a name set by an equ above, when that line shows it, counts
// as a number; a name set further down, or by a label, does not.
TEST(SourceTraps, ValuesOfEquAbove)
{
    // Two of the nine lines warn. LATE is set below its use and here is a label, so neither counts
    // as a number at that point. LOW is $1234&$FF = $34, which shows that a value passes on
    // through a second equ, and $1234&$FF00/256 is $1200/256 = $12; both fit in 8 bits and are
    // silent.
    const std::string source = "ADDR equ $1234\n"
                               " ldaa #ADDR\n"
                               " ldaa #LATE\n"
                               "LATE equ $1234\n"
                               "LOW equ ADDR&$FF\n"
                               " ldab #LOW\n"
                               " ldaa #ADDR&$FF00/256\n"
                               "here ldaa #here\n"
                               "BIG equ ADDR*16\n";
    for (const engine::Cpu cpu : {engine::Cpu::hc11, engine::Cpu::hd6301}) {
        const std::vector<FileTrap> traps = source_traps(source, cpu).traps;
        ASSERT_EQ(traps.size(), 2u);
        EXPECT_EQ(traps[0].line, 2);
        EXPECT_STREQ(traps[0].trap.name, "immediate-range");
        // The first byte after the '#', the same column a plain number would get; the message
        // names ADDR and not its value.
        EXPECT_EQ(traps[0].trap.column, 8);
        EXPECT_EQ(traps[0].trap.message, "an 8-bit immediate keeps the low byte: #ADDR is read as #$34");
        EXPECT_EQ(traps[1].line, 9);
        EXPECT_STREQ(traps[1].trap.name, "overflow");
        // The column of the '*', where the result leaves the range: BIG is 1 to 3, equ 5 to 7,
        // ADDR 9 to 12. $1234*16 is $12340, which wraps to $2340.
        EXPECT_EQ(traps[1].trap.column, 13);
        EXPECT_EQ(traps[1].trap.message, "ADDR*16 does not fit in 16 bits: it is read as $2340");
    }
}

TEST(TrapSwitches, LaterOptionsWin)
{
    // Starts with all of the warnings on, as the loop checks; the steps after it depend on one
    // another, each starting from the state the last one left.
    TrapSwitches s;
    for (const char* name : trap_names)
        EXPECT_TRUE(s.on(name)) << name;

    EXPECT_TRUE(s.set("no-precedence"));
    EXPECT_FALSE(s.on("precedence"));
    EXPECT_TRUE(s.on("parentheses"));

    // Turns off all at once, and the next option turns a single one back on. any() has to follow
    // both steps, as it tells whether there is anything left to check.
    EXPECT_TRUE(s.set("no-traps"));
    EXPECT_FALSE(s.any());
    EXPECT_TRUE(s.set("bset-comma"));
    EXPECT_TRUE(s.any());
    EXPECT_TRUE(s.on("bset-comma"));
    EXPECT_FALSE(s.on("parentheses"));

    // Puts back precedence too, which was switched off by name before: the later general option
    // wins over the earlier particular one.
    EXPECT_TRUE(s.set("traps"));
    EXPECT_TRUE(s.on("precedence"));

    // Each warning has its own -Wno-NAME, which leaves the others on.
    for (const char* name : trap_names) {
        // A fresh object for each name, so that what was switched off in one round cannot hide a
        // mistake in the next.
        TrapSwitches one;
        EXPECT_TRUE(one.set(std::string("no-") + name)) << name;
        for (const char* other : trap_names)
            EXPECT_EQ(one.on(other), std::string(other) != name) << name << " " << other;
    }
    // Exact on purpose: a new warning makes this fail until the number is raised. The two loops
    // above take it in by themselves, but the table needs rows of its own for it.
    EXPECT_EQ(trap_names.size(), 30u);

    // set() returns false for what it does not know, an empty name after the "=" or after "no-"
    // included, so that a caller can tell a misspelled option from one that took effect.
    EXPECT_FALSE(s.set("error=no-such-warning"));
    EXPECT_FALSE(s.set("no-error="));
    EXPECT_FALSE(s.set("no-such-warning"));
    EXPECT_FALSE(s.set("no-"));
    // An unknown name is off even now, when "traps" has switched on all the known ones.
    EXPECT_FALSE(s.on("no-such-warning"));
}

// A value the lines above do not show is checked once the assembly knows
// every symbol: labels, and names defined further down.
TEST(SourceTraps, ValuesKnownLaterAreChecked)
{
    const std::string source = " org $E000\nstart ldaa #start\n ldaa #LATER\n ldaa #SMALL\n ldaa #-1\n"
                               " bset PORT $01\nLATER equ $1234\nSMALL equ 5\nPORT equ $1004\n";
    // A vector with one element, because the two functions called below take the results of
    // several sources together.
    std::vector<SourceTraps> traps{source_traps(source, engine::Cpu::hc11)};
    // The first pass keeps quiet about what it cannot decide, and the next check shows that it
    // remembers there is something to come back to.
    EXPECT_TRUE(traps[0].traps.empty());
    ASSERT_TRUE(waits_for_values(traps));
    // The values the assembly would give, with the number of the defining line last. $E000 is
    // 57344, too large for std::int16_t, and braces do not allow such a constant to be narrowed
    // without a cast; the cast keeps the 16 bits, as -8192. The warning expected for start shows
    // that this is not taken for a small negative number.
    const engine::Symbol symbols[] = {{"LATER", 0x1234, 0, 7}, {"PORT", 0x1004, 0, 9}, {"SMALL", 5, 0, 8},
                                      {"start", static_cast<std::int16_t>(0xE000), 0, 2}};
    // Adds the new traps to the SourceTraps in place, which is why the vector is not const and is
    // read again below.
    check_values(traps, engine::Cpu::hc11, symbols);
    // Nothing may be left waiting afterwards, the silent lines included, whose values were looked
    // up and found to fit.
    EXPECT_FALSE(waits_for_values(traps));
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const FileTrap& t : traps[0].traps)
        found.emplace_back(t.line, t.trap.message);
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {2, "an 8-bit immediate keeps the low byte: #start is read as #$00"},
        {3, "an 8-bit immediate keeps the low byte: #LATER is read as #$34"},
        {6, "bset has no extended form: PORT is read as the direct address $04"},
    };
    EXPECT_EQ(found, expected);
}

// -Werror and -Wno-error for all warnings, the assembler's own (null)
// included; -Werror=NAME and -Wno-error=NAME for one, whatever -Werror says.
TEST(TrapSwitches, WhichWarningsFail)
{
    // By default warnings are only warnings, the named ones and the assembler's own alike.
    TrapSwitches s;
    EXPECT_FALSE(s.fails(nullptr));
    EXPECT_FALSE(s.fails("shift"));
    EXPECT_TRUE(s.set("error"));
    EXPECT_TRUE(s.fails(nullptr));
    EXPECT_TRUE(s.fails("shift"));
    // An exception for one name leaves "error" in force for the rest, as the check of bom shows.
    EXPECT_TRUE(s.set("no-error=shift"));
    EXPECT_FALSE(s.fails("shift"));
    EXPECT_TRUE(s.fails("bom"));
    // Withdraws the general setting for the named warnings and for the assembler's own, which
    // fails() is asked about with a null pointer.
    EXPECT_TRUE(s.set("no-error"));
    EXPECT_FALSE(s.fails("bom"));
    EXPECT_FALSE(s.fails(nullptr));

    TrapSwitches one;
    EXPECT_TRUE(one.set("no-traps"));
    // Asking for one warning to be an error also switches it on, even after "no-traps"; otherwise
    // the option would have nothing to act on. It goes no further than that name: shift and the
    // assembler's own warnings still do not fail.
    EXPECT_TRUE(one.set("error=comment"));
    EXPECT_TRUE(one.on("comment"));
    EXPECT_TRUE(one.fails("comment"));
    EXPECT_FALSE(one.fails("shift"));
    EXPECT_FALSE(one.fails(nullptr));
    // "all" and, further down, "extra" bring back the warnings that "no-traps" switched off.
    // "no-traps" is given again between them so that each is tested from the same state.
    EXPECT_TRUE(one.set("all"));
    EXPECT_TRUE(one.on("shift"));
    EXPECT_TRUE(one.set("no-traps"));
    EXPECT_TRUE(one.set("extra"));
    EXPECT_TRUE(one.on("bom"));
}

}  // namespace
