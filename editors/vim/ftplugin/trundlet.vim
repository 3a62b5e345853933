" trundlet scripts: tabs indent, since spaces before a keyword make its line
" invalid; a comment is a line that starts with $.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal noexpandtab commentstring=$\ %s
let b:undo_ftplugin = 'setlocal expandtab< commentstring<'
