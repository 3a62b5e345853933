-- Headless Neovim attaches trundlet-lsp to a script through the ftplugin of
-- editors/nvim, then uses the server as a user would: K shows a line's C++,
-- CTRL-] goes from a call to its function's header, gq re-indents a line
-- with tabs; completion's omnifunc is the client's (its items come only in
-- insert mode, which a headless run does not hold). Exits 0 when all of it
-- works, 1 otherwise.
--
--   TRUNDLET_LSP=... FIXTURE=... nvim --headless -u NONE -i NONE \
--     --cmd 'set rtp^=editors/nvim' -c 'luafile features_test.lua'
local function finish(ok, message)
  io.stdout:write(message .. '\n')
  vim.cmd(ok and 'qall!' or 'cquit 1')
end

local function attached()
  return vim.wait(15000, function() return next(vim.lsp.buf_get_clients(0)) ~= nil end, 20)
end

-- The lines of the first floating window, once one shows.
local function floatingLines()
  local lines
  vim.wait(15000, function()
    for _, window in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(window).relative ~= '' then
        lines = vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, -1, false)
        return true
      end
    end
    return false
  end, 20)
  return lines
end

local ok, err = pcall(function()
  vim.g.trundlet_lsp_cmd = { os.getenv('TRUNDLET_LSP') }
  vim.g.trundlet_lsp_settings = { compileOnSave = false, compileWhileTyping = false }
  vim.cmd('filetype plugin on')
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('FIXTURE')))
  assert(attached(), 'the server did not attach within 15 s')
  for option, value in pairs({ omnifunc = 'v:lua.vim.lsp.omnifunc', tagfunc = 'v:lua.vim.lsp.tagfunc',
                               formatexpr = 'v:lua.vim.lsp.formatexpr()' }) do
    assert(vim.bo[option] == value, option .. ' is "' .. vim.bo[option] .. '"')
  end
  -- K on the call: the C++ of the line, in a float.
  vim.api.nvim_win_set_cursor(0, { 5, 6 })
  vim.api.nvim_feedkeys('K', 'x', false)
  local shown = table.concat(floatingLines() or {}, '\n')
  assert(shown:find('x=TWICE(4', 1, true), 'K showed: ' .. shown)
  for _, window in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(window).relative ~= '' then vim.api.nvim_win_close(window, true) end
  end
  -- CTRL-] on the call goes to the header line.
  vim.api.nvim_win_set_cursor(0, { 5, 6 })
  vim.cmd('execute "normal! \\<C-]>"')
  local at = vim.api.nvim_win_get_cursor(0)
  assert(at[1] == 1, 'CTRL-] went to line ' .. at[1])
  -- gq on the line left unindented in its block: a tab, as the formatter has it.
  vim.api.nvim_win_set_cursor(0, { 2, 0 })
  vim.cmd('normal! gqq')
  local line = vim.api.nvim_buf_get_lines(0, 1, 2, false)[1]
  assert(line == '\tTOSS a*2', 'gq left "' .. line .. '"')
end)
if ok then finish(true, 'ok: K, CTRL-] and gq use the server') else finish(false, 'FAILED: ' .. tostring(err)) end
