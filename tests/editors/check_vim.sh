#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Vim files as shipped: `:compiler asm6801` reads the diagnostics of a
# real two-file run into the quickfix list and jumps to each file and line,
# `:make` on one file finds the line in the current buffer, the front end's
# form is read too, and the syntax file gives every mnemonic and
# pseudo-operation of both programs its class and the examples no error.
#
# Usage: check_vim.sh BINARY_DIR   (exit status 77, skipped, without vim)
set -u
source "$(dirname "$0")/common.sh"
start vim "$@"

run_vim() { # script: run it with the shipped runtime files first
    rm -f qf.out classes.out example.out
    printf 'set nocompatible nomore\nlet &rtp = "%s," . &rtp\nsyntax on\n%s\nqa!\n' \
        "$root/editors/vim" "$1" > script.vim
    vim -N -u NONE -i NONE -es -S script.vim < /dev/null > /dev/null
}
# One line per quickfix entry (the lines of a message joined by " | "), then
# where :cc lands for each one that has a place.
qf_report='
let out = []
for e in getqflist()
  call add(out, bufname(e.bufnr) . ":" . e.lnum . ":" . e.type . ":" . substitute(e.text, "\n", " | ", "g"))
endfor
let n = 0
for e in getqflist()
  let n += 1
  if e.valid && e.lnum > 0
    execute "cc" n
    call add(out, "at " . bufname("%") . ":" . line("."))
  endif
endfor
call add(out, v:errmsg)
call writefile(out, "qf.out")'

two_files .
asm68hc11 a.asm b.asm > listing
run_vim "compiler asm6801
cfile listing
$qf_report"
check "two-file listing" "a.asm:3:W:Value truncated
b.asm:2::Unrecognized Mnemonic
at a.asm:3
at b.asm:2
" qf.out

# One file: the message has no file name and belongs to the buffer :make ran from.
run_vim "edit b.asm
compiler asm6801
silent make
$qf_report"
check ":make of one file" "b.asm:2::Unrecognized Mnemonic
at b.asm:2
" qf.out

# The front end's form, each message followed by the source line it echoes;
# a message of the front end itself stays in the list, without a place.
if [ -x "$bindir/asm6801" ]; then
    asm6801 a.asm b.asm 2> frontend.err
    asm6801 2>> frontend.err
    run_vim "compiler asm6801
cfile frontend.err
$qf_report"
    check "front end's form" "a.asm:3:w:Value truncated
b.asm:2:e:Unrecognized Mnemonic
:0::asm6801: no input files
at a.asm:3
at b.asm:2
" qf.out
    # A note stays with the warning or error above it, past the source line
    # and caret shown between them.
    printf '* t.asm\n org $E000\n ldaa #(5)\n nop;x\n' > t.asm
    asm6801 t.asm 2> notes.err
    run_vim "compiler asm6801
cfile notes.err
$qf_report"
    check "notes" "t.asm:3:w:'(' does not group: the expression ends before it, and the rest is ignored [-Wparentheses] | write 5 without parentheses; expressions run left to right
t.asm:4:e:Unrecognized Mnemonic | a comment needs a blank before it: 'nop;x' is read as one mnemonic [-Wcomment] | write nop ;x
at t.asm:3
at t.asm:4
" qf.out
elif [ "${ASM_REQUIRE_PEERS:-0}" = 1 ]; then
    fail "asm6801 was not built (ASM_REQUIRE_PEERS=1)"
fi

# Highlighting: the class of each mnemonic and of the word after it.
all_mnemonics .
run_vim "edit all.asm
set syntax=asm6801
let class = {'asm6801Inherent': 'mnemonic', 'asm6801Mnemonic': 'mnemonic',
      \\ 'asm6801Pseudo': 'pseudo', 'asm6801PseudoText': 'pseudo', 'asm6801Fcc': 'pseudo',
      \\ 'asm6801Tail': 'comment', 'asm6801Operand': 'operand', 'asm6801String': 'string'}
let out = []
for n in range(1, line('\$'))
  let word = matchend(getline(n), '^ *[^ ]* ') + 1
  call add(out, n . ' ' . get(class, synIDattr(synID(n, 9, 1), 'name'), 'none')
        \\ . ' ' . get(class, synIDattr(synID(n, word, 1), 'name'), 'none'))
endfor
call writefile(out, 'classes.out')"
check "mnemonic classes" "$(cat all.expected)" classes.out

for example in "$root"/examples/*/*.asm; do
    run_vim "edit $example
set syntax=asm6801
let bad = []
for n in range(1, line('\$'))
  for c in range(1, col([n, '\$']) - 1)
    if synIDattr(synID(n, c, 1), 'name') == 'asm6801Unknown'
      call add(bad, n . ':' . c) | break
    endif
  endfor
endfor
call writefile(bad + [v:errmsg], 'example.out')"
    [ -s example.out ] || fail "vim did not run on $example"
    check "highlighting ${example#"$root"/}" "" example.out
done

finish
