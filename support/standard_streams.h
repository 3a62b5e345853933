// What each program does with its standard descriptors: holds their places
// when they are closed, and writes its own lines on standard error in the
// one form "PROGRAM: error: MESSAGE".
#pragma once

#include <string>
#include <string_view>

namespace support {

// Which of the standard descriptors were closed, and are held now.
struct HeldDescriptors {
  bool input = false;
  bool output = false;
  bool errors = false;
};

// For a program's main, before it opens anything: a standard descriptor
// that is closed would be taken by the next file the program opens, and
// lines meant for standard output or error would land in that file.
// /dev/null holds the place of each instead, standard input's open for
// writing only and the others' for reading only, so that a read of a
// script from "-" or a write fails (EBADF) as it would have on the closed
// descriptor, rather than reading nothing as an empty script.
HeldDescriptors holdStandardDescriptors();

enum class Severity { error, warning, note };

// "PROGRAM: error: MESSAGE\n" ("warning" for a warning, "note" for what a
// program tells that is neither): the form of every line that a program of
// the toolchain says of itself.
std::string errorLine(std::string_view program, std::string_view message,
                      Severity severity = Severity::error);

// Writes errorLine(...) on standard error in one write(2), so that it never
// mixes with the lines of another process writing there. A standard error
// that cannot take it loses it: there is nowhere else to say so.
void writeErrorLine(std::string_view program, std::string_view message,
                    Severity severity = Severity::error);

}  // namespace support
