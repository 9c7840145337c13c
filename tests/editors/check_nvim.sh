#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Neovim client of editors/nvim, headless, as installed: a program with
# an error gets its diagnostics in each file, a hover answers, the syntax
# file highlights, K hovers, omnifunc completes from the server, and
# :Asm6801Cycles sums a range.
#
# Usage: check_nvim.sh BINARY_DIR   (exit status 77, skipped, without nvim
# or the server)
set -u
source "$(dirname "$0")/common.sh"
start nvim "$@"
[ -x "$bindir/asm6801-lsp" ] || unavailable "asm6801-lsp was not built"

# Installed where Debian's Neovim looks (/usr/share/nvim/site), under a
# prefix of its own.
cmake --install "$bindir" --prefix "$work/inst" > install.log 2>&1 || fail "install: $(cat install.log)"
site=$work/inst/share/nvim/site
two_files .
printf 'a.asm b.asm\n' > .asm6801
printf '        ldaa #1\n        nop\n' > c.asm
cat > session.lua <<'END'
require('asm6801').setup()
vim.cmd('edit a.asm')
vim.bo.filetype = 'asm6801'
local out = {}
table.insert(out, 'syntax ' .. vim.fn.synIDattr(vim.fn.synID(2, 9, 1), 'name'))
-- The diagnostics of a buffer once they are there: file:line severity text.
local function shown(bufnr)
  vim.wait(60000, function() return #vim.diagnostic.get(bufnr) > 0 end, 50)
  for _, d in ipairs(vim.diagnostic.get(bufnr)) do
    table.insert(out, string.format('%s:%d %d %s', vim.fn.fnamemodify(vim.api.nvim_buf_get_name(bufnr), ':t'),
      d.lnum + 1, d.severity, vim.split(d.message, '\n')[1]))
  end
end
local a = vim.api.nvim_get_current_buf()
shown(a)
local answers = vim.lsp.buf_request_sync(a, 'textDocument/hover',
  { textDocument = { uri = vim.uri_from_bufnr(a) }, position = { line = 1, character = 9 } }, 60000)
for _, answer in pairs(answers or {}) do
  if answer.result then table.insert(out, answer.result.contents.value) end
end
-- K on "org": a floating window with the hover.
table.insert(out, 'omnifunc ' .. vim.bo[a].omnifunc)
vim.api.nvim_win_set_cursor(0, { 2, 9 })
vim.cmd('normal K')
vim.wait(60000, function() return #vim.api.nvim_list_wins() > 1 end, 50)
for _, win in ipairs(vim.api.nvim_list_wins()) do
  if vim.api.nvim_win_get_config(win).relative ~= '' then
    table.insert(out, 'K ' .. vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(win), 0, 1, false)[1])
  end
end
shown(vim.fn.bufadd(vim.fn.fnamemodify('b.asm', ':p')))
-- :Asm6801Cycles over c.asm, a program of its own: ldaa #1 and nop.
vim.cmd('edit c.asm')
vim.bo.filetype = 'asm6801'
local c = vim.api.nvim_get_current_buf()
vim.wait(60000, function() return #vim.lsp.buf_get_clients(c) > 0 end, 50)
vim.notify = function(text) table.insert(out, 'notify ' .. text) end
vim.cmd('1,2Asm6801Cycles')
-- Each instruction's cycles as virtual text at the end of its line.
local ns = require('asm6801').namespace
vim.wait(60000, function() return #vim.api.nvim_buf_get_extmarks(c, ns, 0, -1, {}) == 2 end, 50)
for _, mark in ipairs(vim.api.nvim_buf_get_extmarks(c, ns, 0, -1, { details = true })) do
  table.insert(out, string.format('hint %d %s', mark[2] + 1, mark[4].virt_text[1][1]))
end
vim.fn.writefile(out, 'out.txt')
vim.cmd('qa!')
END
timeout 120 nvim --headless -u NONE -i NONE --cmd "set rtp^=$site" --cmd 'syntax on' -c 'luafile session.lua' \
    > nvim.log 2>&1 || fail "nvim: $(cat nvim.log)"
check "neovim session" "syntax asm6801Pseudo
a.asm:3 2 Value truncated
**org** (pseudo-operation): sets the location counter
omnifunc v:lua.vim.lsp.omnifunc
K **org** (pseudo-operation): sets the location counter
b.asm:2 1 Unrecognized Mnemonic
notify 4 cycles, 3 bytes, 2 statements
hint 1 2 cycles
hint 2 2 cycles" out.txt
finish
