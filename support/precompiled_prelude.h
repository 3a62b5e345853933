// The prelude's precompiled header, as the runner and the language server
// make it: the header's text, the commands that precompile it and that
// compile code after it, and the code that then goes to the compiler.
// Compiling the runtime's declarations once, rather than with every
// script, is most of a small script's compile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

// The header's name in the folder that holds it.
inline constexpr const char* kPreludeHeader = "prelude.h";

// The header's text: the prelude's declarations where the prelude splits
// into declarations and functions (the functions are then compiled apart),
// else the whole prelude.
const std::string& preludeHeaderText();

// The name the compiler looks for beside `header` when a compile includes
// it. GCC looks for HEADER.gch alone; clang for HEADER.pch, then HEADER.gch.
std::string precompiledName(bool clang, const std::string& header);

// `start` (the launcher and the compiler) with `flags`, precompiling
// `header` into `output`. A compile that includes it must have the same flags.
std::vector<std::string> precompileCommand(std::vector<std::string> start,
                                           const std::vector<std::string>& flags,
                                           const std::string& header, const std::string& output);

// The flags that make a compile read `header` (its precompiled form where
// that is beside it and fits) before its own code.
std::vector<std::string> includeFirst(const std::string& header);

// The code of `cpp` after the prelude, which the header then stands for;
// `cpp` whole when it does not start with the prelude.
std::string_view afterPrelude(std::string_view cpp);

}  // namespace support
