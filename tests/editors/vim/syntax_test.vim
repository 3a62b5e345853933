" Checks editors/vim on fixture.trd and traps.trd at chosen positions:
"   vim -Nu NONE -i NONE -n -es -S syntax_test.vim
" Prints what it found wrong, and ends with status 1 when it found anything.

let s:here = expand('<sfile>:p:h')
let &runtimepath = simplify(s:here . '/../../../editors/vim') . ',' . &runtimepath
filetype plugin on
syntax on

" For each fixture: line, column, the text that starts there, and the
" standard group that every character of it is highlighted with ('' for none).
let s:fixture = [
      \ [1, 1, '$ definitions', 'Comment'],
      \ [2, 1, '[int]', 'Type'],
      \ [2, 6, 'F_AVG', 'Function'],
      \ [2, 12, '[int]', 'Type'],
      \ [2, 17, 'a', 'Identifier'],
      \ [2, 18, ' ', ''],
      \ [2, 19, ' ', 'Error'],
      \ [3, 2, '[int]', 'Type'],
      \ [3, 7, 'a+b', ''],
      \ [3, 10, ' -> ', 'Operator'],
      \ [3, 14, 's', 'Identifier'],
      \ [4, 2, 'TOSS', 'Statement'],
      \ [5, 1, 'ENTRY', 'Error'],
      \ [6, 1, 'ENDDEF', 'Keyword'],
      \ [7, 1, 'F_PRINT x', 'Error'],
      \ [8, 1, 'ENDDEF', 'Keyword'],
      \ [9, 2, 'ENTRY', 'Keyword'],
      \ [10, 1, '$ main section', 'Comment'],
      \ [11, 2, '$ an indented comment', 'Comment'],
      \ [12, 1, '[string]', 'Type'],
      \ [12, 11, '@_', 'SpecialChar'],
      \ [12, 14, '@Q', 'Error'],
      \ [12, 17, ' -> ', 'Operator'],
      \ [12, 21, 'text', 'Identifier'],
      \ [13, 6, 'F_AVG', 'Function'],
      \ [13, 12, '4 9', ''],
      \ [14, 1, 'F_PRINT', 'Function'],
      \ [14, 12, '@%', 'Error'],
      \ [14, 17, '@A@A', 'SpecialChar'],
      \ [15, 1, 'IF', 'Conditional'],
      \ [15, 4, 'm=6', ''],
      \ [16, 2, 'WHILE', 'Repeat'],
      \ [17, 3, 'WAIT', 'Statement'],
      \ [18, 2, 'ENDWHILE', 'Repeat'],
      \ [19, 1, 'ENDIF', 'Conditional'],
      \ [20, 1, 'ELSE', 'Conditional'],
      \ [21, 1, 'ENDELSE', 'Conditional'],
      \ [22, 1, 'IF a', ''],
      \ [22, 5, ' -> ', 'Operator'],
      \ [22, 9, 'b', 'Identifier'],
      \ [23, 1, '  IF a=b', 'Error'],
      \ [24, 1, 'if a=b', 'Error'],
      \ [25, 1, 'ENDIF ', 'Error'],
      \ [26, 1, 'ENTRY', 'Error'],
      \ [27, 1, 'F_NL', 'Function'],
      \ [27, 5, ' -> ', 'Operator'],
      \ [28, 11, '@_', 'SpecialChar'],
      \ [28, 13, '@_', ''],
      \ ]

" Where a block begins right before ENTRY, ENTRY is its first body line, as
" the translator reads it: an empty line opens such a block (the blank-line
" trap), and so does a header. Both stay open to the first ENDDEF.
let s:traps = [
      \ [1, 1, '$ a blank line follows', 'Comment'],
      \ [3, 1, 'ENTRY', 'Error'],
      \ [4, 1, 'F_NL', 'Function'],
      \ [5, 1, 'ENDDEF', 'Keyword'],
      \ [6, 1, '[int]', 'Type'],
      \ [6, 6, 'F_ONE', 'Function'],
      \ [7, 1, 'ENTRY', 'Error'],
      \ [8, 1, 'ENTRY', 'Error'],
      \ [9, 2, 'TOSS', 'Statement'],
      \ [10, 1, 'ENDDEF', 'Keyword'],
      \ [11, 1, 'ENTRY', 'Keyword'],
      \ [12, 1, 'F_NL', 'Function'],
      \ ]

" A file that begins with #! is a command: its first line is a comment, and
" only its first line.
let s:command = [
      \ [1, 1, '#!/usr/bin/env trundlet-run', 'Comment'],
      \ [2, 1, '[void]', 'Type'],
      \ [2, 7, 'F_HELLO', 'Function'],
      \ [3, 2, 'F_PRINT', 'Function'],
      \ [4, 1, 'ENDDEF', 'Keyword'],
      \ [5, 1, '#! further down', 'Error'],
      \ [6, 1, 'ENDDEF', 'Keyword'],
      \ [7, 1, 'ENTRY', 'Keyword'],
      \ [8, 1, 'F_HELLO', 'Function'],
      \ [9, 1, '#!x', 'Error'],
      \ ]

" The group the item at a position links to: the syntax file links each item
" to one standard group.
function s:Group(line, col) abort
  let item = synIDattr(synID(a:line, a:col, 1), 'name')
  return item ==# '' ? '' : matchstr(execute('highlight ' . item), 'links to \zs\w\+')
endfunction

let s:failures = []

" Opens fixture `name` and checks `cases` in it.
function s:Check(name, cases) abort
  let v:errmsg = ''
  execute 'edit' fnameescape(s:here . '/' . a:name)
  if v:errmsg !=# ''
    call add(s:failures, a:name . ': loading: ' . v:errmsg)
  endif
  if &filetype !=# 'trundlet'
    call add(s:failures, printf('%s: filetype is "%s", not trundlet', a:name, &filetype))
  endif
  if &l:expandtab || &l:commentstring !=# '$ %s'
    call add(s:failures, a:name . ': the filetype plugin did not set noexpandtab and commentstring')
  endif
  for [line, col, text, want] in a:cases
    if strpart(getline(line), col - 1, len(text)) !=# text
      call add(s:failures, printf('%s:%d:%d: "%s" is not there', a:name, line, col, text))
      continue
    endif
    for at in range(col, col + len(text) - 1)
      let got = s:Group(line, at)
      if got !=# want
        call add(s:failures, printf('%s:%d:%d in "%s": %s, expected %s', a:name, line, at, text,
              \ got ==# '' ? 'no group' : got, want ==# '' ? 'no group' : want))
        break
      endif
    endfor
  endfor
endfunction

call s:Check('fixture.trd', s:fixture)
call s:Check('traps.trd', s:traps)
call s:Check('command.trd', s:command)

enew
if empty(s:failures)
  call setline(1, printf('%d positions as expected', len(s:fixture) + len(s:traps)))
  %print
  qall!
endif
call setline(1, s:failures)
%print
cquit
