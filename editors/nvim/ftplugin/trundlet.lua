-- Starts trundlet-lsp for a trundlet buffer through Neovim's own client; one
-- server serves every such buffer. vim.g.trundlet_lsp_cmd overrides the
-- command ({ 'trundlet-lsp' }); vim.g.trundlet_lsp_settings is sent as the
-- server's settings (compiler, flags, compileOnSave, compileWhileTyping,
-- compileDelay, maxCompiles, compileTimeLimit).
local cmd = vim.g.trundlet_lsp_cmd or { 'trundlet-lsp' }
if vim.fn.executable(cmd[1]) == 0 then
  if not vim.g.trundlet_lsp_warned then
    vim.g.trundlet_lsp_warned = true
    vim.notify('trundlet-lsp not found: the language server is off', vim.log.levels.WARN)
  end
  return
end

-- Once the server has attached to a buffer: K shows the line's C++,
-- completion (CTRL-X CTRL-O), go-to (CTRL-], :tag) and gq use the server.
-- Neovim 0.7 sets none of these itself.
local function on_attach(_, bufnr)
  vim.bo[bufnr].omnifunc = 'v:lua.vim.lsp.omnifunc'
  vim.bo[bufnr].tagfunc = 'v:lua.vim.lsp.tagfunc'
  vim.bo[bufnr].formatexpr = 'v:lua.vim.lsp.formatexpr()'
  vim.keymap.set('n', 'K', vim.lsp.buf.hover, { buffer = bufnr, desc = "the line's C++" })
end

local config = {
  name = 'trundlet',
  cmd = cmd,
  root_dir = vim.fn.getcwd(),
  init_options = vim.g.trundlet_lsp_settings or vim.empty_dict(),
  on_attach = on_attach,
}
if vim.lsp.start then
  vim.lsp.start(config)
else
  -- Neovim 0.7 has no vim.lsp.start: one client, each buffer attached to it.
  if not vim.g.trundlet_lsp_client then
    vim.g.trundlet_lsp_client = vim.lsp.start_client(config)
  end
  if vim.g.trundlet_lsp_client then
    vim.lsp.buf_attach_client(0, vim.g.trundlet_lsp_client)
  end
end
