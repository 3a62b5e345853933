" Vim syntax file
" Language:   trundlet script (.trd)
"
" Lines are classified as the translator does. It removes every tab from a
" line before it looks at it, so \t* stands where tabs are common:
" indentation, around the arrow and the F_, between a keyword and its space,
" after a whole-line word and inside an escape. Where several items match at
" one position the one defined last wins, so the line kinds come from the
" last tested to the first.

if exists('b:current_syntax')
  finish
endif

" The definitions before ENTRY decide what every later line is.
syn sync fromstart

" Main section and definition bodies ------------------------------------

" A line of no kind, which the translator reports.
syn match trundletInvalid "^.\+$"

" Keyword lines: the space after IF, ELSEIF, WHILE, WAIT and TOSS belongs to
" the keyword; ELSE needs none.
syn match trundletFlowLine "^\t*\%(WAIT\|TOSS\)\t* .*$" contains=trundletFlow
syn match trundletFlow "^\t*\zs\%(WAIT\|TOSS\)" contained
syn match trundletLoopLine "^\t*WHILE\t* .*$" contains=trundletLoop
syn match trundletLoop "^\t*\zsWHILE" contained
syn match trundletConditionalLine "^\t*\%(IF\t* \|ELSE\).*$" contains=trundletConditional
syn match trundletConditional "^\t*\zs\%(IF\|ELSEIF\ze\t* \|ELSE\)" contained

" Block ends are compared with the whole line.
syn match trundletBlockEnd "^\t*\%(ENDIF\|ENDELSEIF\|ENDELSE\)\t*$"
syn match trundletLoopEnd "^\t*ENDWHILE\t*$"

" Call lines: F_NAME, then arguments in which every escape takes one letter.
syn match trundletCall "^\t*F\t*_.*$" contains=trundletCallName
syn match trundletCallName "^\t*\zsF\t*_[^ ]*" contained nextgroup=trundletArguments
syn match trundletArguments ".*" contained contains=trundletEscape,trundletBadEscape
syn match trundletBadEscape "@\t*\%([^A_\t]\|$\)" contained
syn match trundletEscape "@\t*[A_]" contained

" Assignments: any line holding the arrow with something other than a tab
" after it. The first arrow splits value and target.
syn match trundletAssignment "^.\{-} \t*-\t*>\t* .*[^\t].*$"
      \ contains=trundletDeclType,@trundletValue,trundletArrow
syn match trundletDeclType "^\t*\zs\[[^]]*\]" contained
syn match trundletArrow " \t*-\t*>\t* " contained nextgroup=trundletTarget
syn match trundletTarget ".*" contained
" In a value the character after an escape sequence is copied as it is, so
" it is taken along; a call expression reaches to the arrow, and its
" arguments hold no escapes.
syn cluster trundletValue contains=trundletValueEscape,trundletValueBadEscape,trundletCallExpr
syn match trundletValueBadEscape "@\%(\t*\%( \t*-\t*>\)\@![^A_\t]\)\=" contained
      \ nextgroup=trundletEscapeNext
syn match trundletValueEscape "@\t*[A_]" contained nextgroup=trundletEscapeNext
syn match trundletEscapeNext "\t*\%( \t*-\t*>\)\@![^\t]" contained
syn match trundletCallExpr "F\t*_[^ ]*" contained nextgroup=trundletCallExprArguments
syn match trundletCallExprArguments "\%(\%( \t*-\t*>\t* \)\@!.\)\+" contained

syn match trundletComment "^\t*\$.*$"

syn cluster trundletLine contains=trundletInvalid,trundletFlowLine,trundletLoopLine,
      \trundletConditionalLine,trundletBlockEnd,trundletLoopEnd,trundletCall,
      \trundletAssignment,trundletComment

" The definitions ------------------------------------------------------

" Between blocks every line that is not a comment opens a definition block
" (an empty line too) that runs to the line ENDDEF; a header of another shape
" than [type]F_NAME [type]param ... gives C++ that does not compile.
" A line ENTRY right after a header is the block's first body line, but there
" the end of the definitions would take it before the body begins, so the
" header takes such lines along and shows them as the invalid lines they are:
" this is the blank-line trap, an empty line before ENTRY.
syn match trundletBadHeader
      \ "^\%(\t*\$\|\t*ENTRY\t*$\)\@!.*\n\%(\t*ENTRY\t*\%(\n\|\%$\)\)*" contained
      \ contains=trundletEntryInBlock nextgroup=trundletBody,trundletEnddef
syn match trundletHeader "^\t*\[[^]]*\]\t*F\t*_.*\n\%(\t*ENTRY\t*\%(\n\|\%$\)\)*" contained
      \ contains=trundletHeaderType,trundletEntryInBlock nextgroup=trundletBody,trundletEnddef
syn match trundletEntryInBlock "^\t*ENTRY\t*$" contained
syn match trundletHeaderType "^\t*\zs\[[^]]*\]" contained nextgroup=trundletHeaderName
syn match trundletHeaderName "\t*F\t*_[^ ]*" contained nextgroup=trundletParameters
" The space after the name is passed over; every later one separates two
" parameters, so two in a row or one at the end give an empty one.
syn match trundletParameters " .\+" contained
      \ contains=trundletParameterType,trundletEmptyParameter
syn match trundletParameterType "\[[^]]*\]" contained nextgroup=trundletParameter
syn match trundletParameter "[^ ]*" contained
syn match trundletEmptyParameter " \@<= \| $" contained
syn region trundletBody start="^" matchgroup=trundletSection end="^\t*ENDDEF\t*$"
      \ contained contains=@trundletLine
" A region does not end where it starts, so this closes a block without body lines.
syn match trundletEnddef "^\t*ENDDEF\t*$" contained

" A file that begins with #! is a command of its own: its first line is a
" comment, not a header. Defined after the headers, so that it wins there.
syn match trundletShebang "\%^#!.*$" contained

" ENTRY ends the definitions only between blocks: inside one it is a body line.
syn region trundletDefinitions start="\%^" matchgroup=trundletSection end="^\t*ENTRY\t*$"
      \ contains=trundletShebang,trundletComment,trundletBadHeader,trundletHeader

hi def link trundletComment         Comment
hi def link trundletShebang         Comment
hi def link trundletConditional     Conditional
hi def link trundletBlockEnd        Conditional
hi def link trundletLoop            Repeat
hi def link trundletLoopEnd         Repeat
hi def link trundletFlow            Statement
hi def link trundletSection         Keyword
hi def link trundletEnddef          Keyword
hi def link trundletCallName        Function
hi def link trundletCallExpr        Function
hi def link trundletHeaderName      Function
hi def link trundletDeclType        Type
hi def link trundletHeaderType      Type
hi def link trundletParameterType   Type
hi def link trundletParameter       Identifier
hi def link trundletArrow           Operator
hi def link trundletTarget          Identifier
hi def link trundletEscape          SpecialChar
hi def link trundletValueEscape     SpecialChar
hi def link trundletBadEscape       Error
hi def link trundletValueBadEscape  Error
hi def link trundletInvalid         Error
hi def link trundletBadHeader       Error
hi def link trundletEntryInBlock    Error
hi def link trundletEmptyParameter  Error

let b:current_syntax = 'trundlet'
