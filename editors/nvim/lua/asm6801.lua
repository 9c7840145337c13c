-- SPDX-License-Identifier: GPL-3.0-or-later
-- The language server asm6801-lsp in Neovim's built-in client (0.7 and
-- later), for buffers of the asm6801 file type:
--
--   require('asm6801').setup()                     -- 68HC11 by default
--   require('asm6801').setup({ cpu = 'hd6301' })   -- files no program names
--   require('asm6801').setup({ cycle_hints = false })  -- no cycles at line ends
--
-- Each instruction's cycles stand at the end of its line, and
-- :Asm6801Cycles sums the cycles of the lines of a range or selection.
--
-- The server is started once per program folder: the nearest folder at or
-- above the file that has a .asm6801 file, else the file's own folder.
local M = {}

local defaults = { cmd = { 'asm6801-lsp' }, cpu = nil, filetypes = { 'asm6801' }, cycle_hints = true }
M.options = vim.deepcopy(defaults)

-- Neovim 0.7 has no vim.lsp.start: its clients are kept here, by folder.
local clients = {}

local function root_of(path)
  local dir = vim.fn.fnamemodify(path, ':p:h')
  local found = vim.fn.findfile('.asm6801', dir .. ';')
  if found ~= '' then
    return vim.fn.fnamemodify(found, ':p:h')
  end
  return dir
end

-- A listing, or a buffer that is no file, is no source.
local function is_source(bufnr)
  local name = vim.api.nvim_buf_get_name(bufnr)
  return name ~= '' and vim.bo[bufnr].buftype == '' and not name:match('%.lst$')
end

-- Neovim shows no inlay hints before 0.10: the server's cycle hints are
-- drawn as virtual text at the ends of the lines, asked for again after
-- each assembly, which the server's diagnostics follow.
M.namespace = vim.api.nvim_create_namespace('asm6801_cycles')

function M.refresh_cycles(bufnr)
  if not M.options.cycle_hints or not vim.api.nvim_buf_is_loaded(bufnr) then
    return
  end
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(bufnr) },
    range = { start = { line = 0, character = 0 },
              ['end'] = { line = vim.api.nvim_buf_line_count(bufnr), character = 0 } },
  }
  vim.lsp.buf_request(bufnr, 'textDocument/inlayHint', params, function(err, result)
    if err or not vim.api.nvim_buf_is_loaded(bufnr) then
      return
    end
    vim.api.nvim_buf_clear_namespace(bufnr, M.namespace, 0, -1)
    for _, hint in ipairs(result or {}) do
      pcall(vim.api.nvim_buf_set_extmark, bufnr, M.namespace, hint.position.line, 0,
        { virt_text = { { hint.label, 'Asm6801CycleHint' } }, virt_text_pos = 'eol' })
    end
  end)
end

local function diagnostics(err, result, ctx, config)
  vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
  local bufnr = result and vim.fn.bufnr(vim.uri_to_fname(result.uri)) or -1
  if bufnr > 0 and vim.lsp.buf_is_attached(bufnr, ctx.client_id) then
    M.refresh_cycles(bufnr)
  end
end

-- What the guide promises in a buffer the server serves: K hovers instead
-- of opening a manual page, and <C-x><C-o> completes from the server.
local function on_attach(_, bufnr)
  vim.bo[bufnr].omnifunc = 'v:lua.vim.lsp.omnifunc'
  vim.keymap.set('n', 'K', vim.lsp.buf.hover, { buffer = bufnr, desc = 'asm6801-lsp hover' })
  M.refresh_cycles(bufnr)
end

function M.start(bufnr)
  bufnr = bufnr or vim.api.nvim_get_current_buf()
  if not is_source(bufnr) then
    return nil
  end
  local root = root_of(vim.api.nvim_buf_get_name(bufnr))
  local config = {
    name = 'asm6801-lsp',
    cmd = M.options.cmd,
    root_dir = root,
    workspace_folders = { { uri = vim.uri_from_fname(root), name = root } },
    init_options = { cpu = M.options.cpu, cycleHints = M.options.cycle_hints },
    handlers = { ['textDocument/publishDiagnostics'] = diagnostics },
    on_attach = on_attach,
  }
  if vim.lsp.start then
    return vim.lsp.start(config, { bufnr = bufnr })
  end
  local id = clients[root]
  if id == nil or vim.lsp.get_client_by_id(id) == nil then
    id = vim.lsp.start_client(config)
    clients[root] = id
  end
  if id ~= nil then
    vim.lsp.buf_attach_client(bufnr, id)
  end
  return id
end

-- The cycles, bytes and statements of lines first to last (from 1) of a
-- buffer, as the server counts them from its last assembly; nil and why
-- where it cannot.
function M.cycles(bufnr, first, last)
  bufnr = (bufnr == nil or bufnr == 0) and vim.api.nvim_get_current_buf() or bufnr
  local last_text = vim.api.nvim_buf_get_lines(bufnr, last - 1, last, false)[1] or ''
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(bufnr) },
    range = { start = { line = first - 1, character = 0 }, ['end'] = { line = last - 1, character = #last_text } },
  }
  local answers, err = vim.lsp.buf_request_sync(bufnr, 'asm6801/cycles', params, 10000)
  for _, answer in pairs(answers or {}) do
    if answer.result then
      local r = answer.result
      return string.format('%d cycles, %d bytes, %d statements', r.cycles, r.bytes, r.statements)
    end
    if answer.error then
      return nil, answer.error.message
    end
  end
  return nil, err or 'no answer from asm6801-lsp'
end

function M.setup(options)
  M.options = vim.tbl_extend('force', vim.deepcopy(defaults), options or {})
  local group = vim.api.nvim_create_augroup('asm6801_lsp', { clear = true })
  -- Hints as Neovim 0.10 draws its own, apart from a comment they follow;
  -- a colour scheme may set the group.
  vim.cmd('highlight default link Asm6801CycleHint NonText')
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = M.options.filetypes,
    callback = function(args) M.start(args.buf) end,
  })
  -- :Asm6801Cycles on a visual selection, or :'<,'>Asm6801Cycles.
  vim.api.nvim_create_user_command('Asm6801Cycles', function(args)
    local text, why = M.cycles(0, args.line1, args.line2)
    vim.notify(text or ('asm6801-lsp: ' .. why), text and vim.log.levels.INFO or vim.log.levels.ERROR)
  end, { range = true, desc = 'the cycles, bytes and statements of the lines' })
end

return M
