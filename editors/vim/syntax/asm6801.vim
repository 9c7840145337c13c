" SPDX-License-Identifier: GPL-3.0-or-later
" Vim syntax file
" Language: assembly source of asm68hc11 (Motorola 68HC11) and asm6301
"           (Hitachi HD6301)
"
" A line is a '*' comment, or a statement of up to three fields split at
" blanks: a label in column 1, the mnemonic, the operand; whatever follows the
" operand (or an instruction without one) is comment. Use it for *.asm files
" with  let g:asmsyntax = 'asm6801'  in the vimrc, or with  asmsyntax=asm6801
" in the first five lines of a source.

if exists('b:current_syntax')
  finish
endif
let s:cpo_save = &cpo
set cpo&vim

" Symbols are letters, digits, '_', '.' and '$'.
syn iskeyword @,48-57,_,.,$
syn case ignore

syn match asm6801Comment /^\*.*/ contains=@Spell
syn match asm6801Label /^[^* \t][^ \t]*/ nextgroup=@asm6801Op skipwhite
syn match asm6801Indent /^[ \t]\+/ nextgroup=@asm6801Op
syn cluster asm6801Op contains=asm6801Inherent,asm6801Mnemonic,asm6801Pseudo,asm6801PseudoText,asm6801Fcc,asm6801Word,asm6801Unknown

" The mnemonics of both instruction sets; those without an operand are
" followed by comment at once.
syn keyword asm6801Inherent contained nextgroup=asm6801Tail skipwhite
      \ aba abx aby asla aslb asld asra asrb cba clc cli clra clrb clv coma
      \ comb daa deca decb des dex dey fdiv idiv inca incb ins inx iny lsla
      \ lslb lsld lsra lsrb lsrd mul nega negb nop psha pshb pshx pshy pula
      \ pulb pulx puly rola rolb rora rorb rti rts sba sec sei sev slp stop
      \ swi tab tap tba tpa tsta tstb tsx tsy txs tys wai xgdx xgdy
syn keyword asm6801Mnemonic contained nextgroup=asm6801Operand skipwhite
      \ adca adcb adda addb addd aim anda andb asl asr bcc bchg bclr bcs beq
      \ bge bgt bhi bhs bita bitb ble blo bls blt bmi bne bpl bra brclr brn
      \ brset bset bsr btgl btst bvc bvs clr cmpa cmpb cmpd cmpx cmpy com cpd
      \ cpx cpy dec eim eora eorb inc jmp jsr lda ldaa ldab ldad ldb ldd lds
      \ ldx ldy lsl lsr neg oim ora oraa orab orb rol ror sbca sbcb sta staa
      \ stab stad stb std sts stx sty suba subb subd tim tst
syn keyword asm6801Pseudo contained nextgroup=asm6801Operand skipwhite
      \ bsz equ fcb fdb fill opt org rmb zmb
" These do nothing; a title after nam or ttl is text.
syn keyword asm6801PseudoText contained nextgroup=asm6801Tail skipwhite
      \ end nam name pag page spc ttl
" asm6801's own words: include, the conditionals, macros and rept.
syn keyword asm6801Word contained nextgroup=asm6801Operand skipwhite
      \ else elseif endif endm endr if ifdef ifndef include macro mexit rept
" fcc takes any character as the delimiter of its string, blanks inside.
syn keyword asm6801Fcc contained nextgroup=asm6801String skipwhite fcc
syn match asm6801String /\([^ \t]\)\%(\1\@!.\)*\1\=/ contained nextgroup=asm6801Tail
syn match asm6801Unknown /[^ \t]\+/ contained nextgroup=asm6801Tail skipwhite

" The operand ends at the first blank, but a blank can be a character
" constant: ' followed by any character.
syn match asm6801Operand /\%('.\|[^ \t]\)\+/ contained nextgroup=asm6801Tail skipwhite
      \ contains=asm6801Number,asm6801Character,asm6801Register
syn match asm6801Tail /.*/ contained contains=@Spell

syn match asm6801Number /\k\@1<!\$\x*/ contained
syn match asm6801Number /\k\@1<!@[0-7]*/ contained
" '%' begins a binary number where a term begins, elsewhere it is the
" remainder operator.
syn match asm6801Number /\%(^\|[ \t#,<>+\-*/&|^%]\)\@1<=%[01]*/ contained
syn match asm6801Number /\k\@1<!\d\+/ contained
syn match asm6801Character /'./ contained
syn match asm6801Character /'$/ contained
syn match asm6801Register /,\zs[xy]\ze\%([ \t]\|$\)/ contained

hi def link asm6801Comment   Comment
hi def link asm6801Tail      Comment
hi def link asm6801Label     Label
hi def link asm6801Inherent  asm6801Mnemonic
hi def link asm6801Mnemonic  Statement
hi def link asm6801Pseudo    PreProc
hi def link asm6801PseudoText asm6801Pseudo
hi def link asm6801Fcc       asm6801Pseudo
hi def link asm6801Word      PreCondit
hi def link asm6801String    String
hi def link asm6801Unknown   Error
hi def link asm6801Number    Number
hi def link asm6801Character Character
hi def link asm6801Register  Identifier

let b:current_syntax = 'asm6801'
let &cpo = s:cpo_save
unlet s:cpo_save
