" trundlet scripts
autocmd BufNewFile,BufRead *.trd setfiletype trundlet
