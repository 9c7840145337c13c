#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Neovim client of editors/nvim, headless: a program with an error gets
# its diagnostics in each file and a hover answers.
#
# Usage: check_nvim.sh BINARY_DIR   (exit status 77, skipped, without nvim
# or the server)
set -u
source "$(dirname "$0")/common.sh"
start nvim "$@"
[ -x "$bindir/asm6801-lsp" ] || unavailable "asm6801-lsp was not built"

two_files .
printf 'a.asm b.asm\n' > .asm6801
cat > session.lua <<'END'
require('asm6801').setup()
vim.cmd('edit a.asm')
vim.bo.filetype = 'asm6801'
local out = {}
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
shown(vim.fn.bufadd(vim.fn.fnamemodify('b.asm', ':p')))
vim.fn.writefile(out, 'out.txt')
vim.cmd('qa!')
END
timeout 120 nvim --headless -u NONE -i NONE --cmd "set rtp+=$root/editors/nvim" -c 'luafile session.lua' \
    > nvim.log 2>&1 || fail "nvim: $(cat nvim.log)"
check "neovim session" "a.asm:3 2 Value truncated
**org** (pseudo-operation): sets the location counter
b.asm:2 1 Unrecognized Mnemonic" out.txt
finish
