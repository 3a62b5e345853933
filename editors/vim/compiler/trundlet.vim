" Vim compiler file
" Compiler:   trundlet, checking a script (.trd)
"
" :make translates the current script with `trundlet --quiet` into /dev/null:
" it checks the script and writes nothing. Arguments of :make are options
" (:make --strict makes every report an error). Each report lands in the
" quickfix list at its line, and an escape at its column (a byte count, a
" tab one); a failure such as an unreadable script is an entry of its own.

if exists('current_compiler')
  finish
endif
let current_compiler = 'trundlet'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

" The options go before "--", after which a script named like an option is
" still a path.
CompilerSet makeprg=trundlet\ --quiet\ $*\ --\ %:S\ /dev/null

" The reports, as --quiet writes them: SCRIPT:LINE[:COLUMN]: warning|error: text,
" and the run's own failures and warnings: trundlet: error|warning: text.
CompilerSet errorformat=
      \%f:%l:%c:\ %trror:\ %m,
      \%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:\ %trror:\ %m,
      \%f:%l:\ %tarning:\ %m,
      \trundlet:\ %trror:\ %m,
      \trundlet:\ %tarning:\ %m

let &cpo = s:cpo_save
unlet s:cpo_save
