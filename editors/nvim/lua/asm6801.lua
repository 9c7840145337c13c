-- SPDX-License-Identifier: GPL-3.0-or-later
-- The language server asm6801-lsp in Neovim's built-in client (0.7 and
-- later), for buffers of the asm6801 file type:
--
--   require('asm6801').setup()                     -- 68HC11 by default
--   require('asm6801').setup({ cpu = 'hd6301' })   -- files no program names
--
-- The server is started once per program folder: the nearest folder at or
-- above the file that has a .asm6801 file, else the file's own folder.
local M = {}

local defaults = { cmd = { 'asm6801-lsp' }, cpu = nil, filetypes = { 'asm6801' } }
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

-- What the guide promises in a buffer the server serves: K hovers instead
-- of opening a manual page, and <C-x><C-o> completes from the server.
local function on_attach(_, bufnr)
  vim.bo[bufnr].omnifunc = 'v:lua.vim.lsp.omnifunc'
  vim.keymap.set('n', 'K', vim.lsp.buf.hover, { buffer = bufnr, desc = 'asm6801-lsp hover' })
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
    init_options = M.options.cpu and { cpu = M.options.cpu } or vim.empty_dict(),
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

function M.setup(options)
  M.options = vim.tbl_extend('force', vim.deepcopy(defaults), options or {})
  local group = vim.api.nvim_create_augroup('asm6801_lsp', { clear = true })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = M.options.filetypes,
    callback = function(args) M.start(args.buf) end,
  })
end

return M
