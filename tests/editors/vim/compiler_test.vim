" Checks editors/vim/compiler/trundlet.vim with the built translator:
"   vim -Nu NONE -i NONE -n -es --cmd "let g:trundlet = 'TRUNDLET'"
"       --cmd "let g:work = 'DIR'" -S compiler_test.vim
" :make runs the trundlet found on PATH, so TRUNDLET's folder goes first.
" Prints what it found wrong, and ends with status 1 when it found anything.

let s:here = expand('<sfile>:p:h')
let &runtimepath = simplify(s:here . '/../../../editors/vim') . ',' . &runtimepath
let $PATH = fnamemodify(g:trundlet, ':h') . ':' . $PATH
filetype plugin on
set shellpipe=>%s\ 2>&1
let s:failures = []

" The script, in a folder whose name has a space, as :make quotes it.
call mkdir(g:work, 'p')
let s:script = g:work . '/my reports.trd'
call writefile(readfile(s:here . '/../matcher/reports.trd'), s:script)
execute 'edit' fnameescape(s:script)
compiler trundlet
if &l:makeprg !~# '^trundlet --quiet '
  call add(s:failures, 'makeprg is ' . &l:makeprg)
endif

" Line, column (0 for a report of the whole line; a tab counts one) and
" text of each report.
let s:reports = [
      \ [2, 12, 'unknown escape character: %'],
      \ [3, 0, 'invalid line: if a=b'],
      \ [4, 12, 'unknown escape character: Q'],
      \ [5, 11, 'unknown escape character: Z'],
      \ ]

" Runs :make with `arguments` and checks that the quickfix list holds the
" reports, each of `type`, in the script.
function s:Check(arguments, type) abort
  execute 'silent make!' a:arguments
  let found = map(getqflist(), '[v:val.bufnr, v:val.lnum, v:val.col, v:val.type, v:val.text]')
  let expected = map(copy(s:reports), '[bufnr(s:script), v:val[0], v:val[1], a:type, v:val[2]]')
  if found != expected
    call add(s:failures, printf(':make %s gave %s, expected %s', a:arguments, found, expected))
  endif
endfunction

call s:Check('', 'w')
call s:Check('--strict', 'e')

" A script that cannot be read: one entry with the reason, at no file.
execute 'edit' fnameescape(g:work . '/missing.trd')
compiler trundlet
silent make!
let s:missing = map(getqflist(), '[v:val.bufnr, v:val.type, v:val.text]')
let s:reason = printf("cannot read '%s': No such file or directory", g:work . '/missing.trd')
if s:missing != [[0, 'e', s:reason]]
  call add(s:failures, 'an unreadable script gave ' . string(s:missing))
endif

enew
if empty(s:failures)
  call setline(1, 'the quickfix list holds every report')
  %print
  qall!
endif
call setline(1, s:failures)
%print
cquit
