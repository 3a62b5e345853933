# The one place that says how generated C++ is compiled: trundlet_add_program(),
# trundlet-run and the language server's compile on save all use these. The
# language's standard, int arithmetic that wraps, and no warning for the
# statement "0;" that follows each call expression. GCC and Clang.
set(TRUNDLET_GENERATED_CXX_FLAGS -std=c++17 -fwrapv -Wno-unused-value)
set(TRUNDLET_GENERATED_RELEASE_FLAGS -O2)
