// The C++ functions that loud.trd calls, seen by its generated file first.
#pragma once
#include <string>

// Writes `text` in capitals, an exclamation mark and a line end.
void SHOUT(const std::string& text);
