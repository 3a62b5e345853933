-- Starts trundlet-lsp for a trundlet buffer through Neovim's own client; one
-- server serves every such buffer. vim.g.trundlet_lsp_cmd overrides the
-- command ({ 'trundlet-lsp' }); vim.g.trundlet_lsp_settings is sent as the
-- server's settings (compiler, flags, compileOnSave, maxCompiles,
-- compileTimeLimit).
local cmd = vim.g.trundlet_lsp_cmd or { 'trundlet-lsp' }
if vim.fn.executable(cmd[1]) == 0 then
  if not vim.g.trundlet_lsp_warned then
    vim.g.trundlet_lsp_warned = true
    vim.notify('trundlet-lsp not found: the language server is off', vim.log.levels.WARN)
  end
  return
end

local config = {
  name = 'trundlet',
  cmd = cmd,
  root_dir = vim.fn.getcwd(),
  init_options = vim.g.trundlet_lsp_settings or vim.empty_dict(),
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
