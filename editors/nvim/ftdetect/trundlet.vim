" .trd files are trundlet scripts.
autocmd BufRead,BufNewFile *.trd setfiletype trundlet
