# trundlet_warnings(<target>): the warnings the project's own code builds with.
# The generated C++ is the language's and builds with its own flags.
function(trundlet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                         -Wsign-conversion -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
endfunction()
