" SPDX-License-Identifier: GPL-3.0-or-later
" Vim compiler file
" Compiler: asm68hc11 and asm6301, directly or through the asm6801 front end
"
" :make runs g:asm6801_makeprg (default: asm68hc11 on the current file) and
" reads every diagnostic form of the three programs:
"   12: message                      bare program, one file named (the
"                                    current buffer is meant)
"   prog.asm,12: message             bare program, several files named
"   12: Warning --- message          bare program, a warning
"   prog.asm:12: error: message      front end
"   prog.asm:12:5: warning: message [-Wname]
"   prog.asm:12:5: note: text        front end: the fix, kept with the
"                                    warning or error above it
" The listing lines, and the source lines the front end shows under its
" messages, are left out.

if exists('current_compiler')
  finish
endif
let current_compiler = 'asm6801'
if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif
let s:cpo_save = &cpo
set cpo&vim

execute 'CompilerSet makeprg=' .
      \ escape(get(b:, 'asm6801_makeprg', get(g:, 'asm6801_makeprg', 'asm68hc11 %:S')), ' \|"')
execute 'CompilerSet errorformat=' . escape(join([
      \ '%E%f:%l:%c: %trror: %m',
      \ '%W%f:%l:%c: %tarning: %m',
      \ '%E%f:%l: %trror: %m',
      \ '%W%f:%l: %tarning: %m',
      \ '%C%f:%l:%c: note: %m',
      \ '%C%f:%l: note: %m',
      \ '%-C%*[ ]%*[0-9] |%.%#',
      \ '%-C%*[ ]|%.%#',
      \ '%f\,%l: %tarning --- %m',
      \ '%f\,%l: %m',
      \ '%l: %tarning --- %m',
      \ '%l: %m',
      \ '%+Gasm6801: %m',
      \ '%-G%.%#'], ','), ' \|"')

let &cpo = s:cpo_save
unlet s:cpo_save
