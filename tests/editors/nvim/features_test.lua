-- Headless Neovim attaches trundlet-lsp to a script through the ftplugin of
-- editors/nvim, then uses the server as a user would: K shows a line's C++,
-- CTRL-] goes from a call to its function's header, gq re-indents a line
-- with tabs, a quick fix and a rename come back as the client's own edits;
-- completion's omnifunc is the client's
-- (its items come only in insert mode, which a headless run does not
-- hold). Exits 0 when all of it works, 1 otherwise.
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
  local client = select(2, next(vim.lsp.buf_get_clients(0)))
  local offered = client.server_capabilities
  -- The quick fix of the unknown escape, applied by the client's own edit.
  assert(offered.codeActionProvider, 'the server offers no quick fixes')
  do
    assert(vim.wait(15000, function() return #vim.diagnostic.get(0, { lnum = 6 }) > 0 end, 20),
      'no report on the escape')
    vim.api.nvim_win_set_cursor(0, { 7, 8 })
    local params = vim.lsp.util.make_range_params()
    params.context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(0, 6) }
    local answers = vim.lsp.buf_request_sync(0, 'textDocument/codeAction', params, 5000) or {}
    local fix
    for _, answer in pairs(answers) do
      for _, action in ipairs(answer.result or {}) do
        if not fix and action.title:find('Write the @ out', 1, true) then fix = action end
      end
    end
    assert(fix and fix.edit, 'no quick fix that writes the @ out')
    vim.lsp.util.apply_workspace_edit(fix.edit, client.offset_encoding)
    line = vim.api.nvim_buf_get_lines(0, 6, 7, false)[1]
    assert(line == 'F_PRINT @AQ', 'the quick fix left "' .. line .. '"')
  end
  -- A rename from a call: the header and the call, through the client's rename.
  assert(offered.renameProvider, 'the server offers no rename')
  do
    vim.api.nvim_win_set_cursor(0, { 5, 6 })
    vim.lsp.buf.rename('F_DOUBLE')
    assert(vim.wait(15000, function()
      return vim.api.nvim_buf_get_lines(0, 0, 1, false)[1]:find('F_DOUBLE', 1, true) ~= nil
    end, 20), 'the rename did not reach the header')
    local lines = vim.api.nvim_buf_get_lines(0, 0, -1, false)
    assert(lines[1] == '[int]F_DOUBLE [int]a' and lines[5] == '[int]F_DOUBLE 4 -> x',
      'renamed: ' .. table.concat(lines, ' | '))
  end
end)
if ok then finish(true, 'ok: K, CTRL-], gq, a quick fix and a rename use the server') else finish(false, 'FAILED: ' .. tostring(err)) end
