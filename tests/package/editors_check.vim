" Vim or Neovim as a user without settings has it, after the package is
" installed: a .trd file gets the filetype trundlet, and the syntax, the
" ftplugin and, on :compiler trundlet, the compiler file come from the
" system-wide runtime folder g:runtime. Run with g:script, a .trd file;
" exits with status 1, saying why on standard error, when one is missing.
let s:failures = []
execute 'edit' fnameescape(g:script)
if &filetype !=# 'trundlet'
  call add(s:failures, 'the filetype is "' . &filetype . '"')
endif
if get(b:, 'current_syntax', '') !=# 'trundlet'
  call add(s:failures, 'no trundlet syntax')
endif
if &l:expandtab || !exists('b:did_ftplugin')
  call add(s:failures, 'the ftplugin did not run (tabs, not spaces)')
endif
compiler trundlet
if &l:makeprg !~# '^trundlet --quiet '
  call add(s:failures, 'the compiler file did not set makeprg: ' . &l:makeprg)
endif
let s:loaded = execute('scriptnames')
for s:kind in ['ftdetect', 'syntax', 'ftplugin', 'compiler']
  if stridx(s:loaded, g:runtime . '/' . s:kind . '/trundlet.') < 0
    call add(s:failures, s:kind . ' file not read from ' . g:runtime)
  endif
endfor
if empty(s:failures)
  qall!
endif
for s:failure in s:failures
  " Ex mode writes messages to standard error, where CI's log shows them.
  call writefile([s:failure], '/dev/stderr', 'a')
endfor
cquit
