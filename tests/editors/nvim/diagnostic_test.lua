-- Headless Neovim opens a script with a wrong line and reads the diagnostic
-- that trundlet-lsp published, through Neovim's own client and the
-- ftplugin of editors/nvim. Exits 0 when it is there, 1 otherwise.
--
--   TRUNDLET_LSP=... FIXTURE=... nvim --headless -u NONE -i NONE \
--     --cmd 'set rtp^=editors/nvim' -c 'luafile diagnostic_test.lua'
local function finish(ok, message)
  io.stdout:write(message .. '\n')
  vim.cmd(ok and 'qall!' or 'cquit 1')
end

local ok, err = pcall(function()
  vim.g.trundlet_lsp_cmd = { os.getenv('TRUNDLET_LSP') }
  vim.g.trundlet_lsp_settings = { compileOnSave = false }
  vim.cmd('filetype plugin on')
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('FIXTURE')))
  assert(vim.bo.filetype == 'trundlet', 'filetype is "' .. vim.bo.filetype .. '"')
  local found = vim.wait(15000, function() return #vim.diagnostic.get(0) > 0 end, 50)
  assert(found, 'no diagnostic within 15 s; clients: ' .. #vim.lsp.get_active_clients())
  local diagnostics = vim.diagnostic.get(0)
  assert(#diagnostics == 1, #diagnostics .. ' diagnostics')
  local d = diagnostics[1]
  assert(d.lnum == 3 and d.col == 0 and d.end_col == 8, ('at %d:%d-%d'):format(d.lnum, d.col, d.end_col))
  assert(d.source == 'trundlet', 'source ' .. tostring(d.source))
  assert(d.severity == vim.diagnostic.severity.WARN, 'severity ' .. tostring(d.severity))
  assert(d.message:find('invalid line', 1, true), d.message)
end)
if ok then finish(true, 'ok: the wrong line is marked') else finish(false, 'FAILED: ' .. tostring(err)) end
