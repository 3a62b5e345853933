// The file side of the library: a script file translated into an output
// file, which ends up holding either the earlier file or the complete new
// one. POSIX; part of trundlet::library, not of the core.
#pragma once

#include <ostream>
#include <string>

#include <trundlet/options.h>
#include <trundlet/status.h>

namespace trundlet {

// Translates the script at `scriptPath` into `outputPath`, with the classic
// console report (every line echoed, the steps, the reports) on `console`.
// The C++ goes to a temporary file beside OUTPUT that is renamed over it
// once complete; where that cannot be, it is copied into OUTPUT under a
// lock. A path that names a descriptor (/dev/stdout, /dev/fd/N) is written
// where it stands. An OUTPUT named like a script that does not begin as a
// generated file is never replaced. Signals are the program's: a program
// that wants OUTPUT kept whole when one ends it handles them itself.
Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options = {});

// For a program's main, once: a file-size limit (ulimit -f) that the
// process's own write crosses makes that write fail with EFBIG, as a full
// disk does, instead of ending the process; a SIGXFSZ sent from outside
// still ends it. The translator's own main does more (signals.h).
void failWritesPastSizeLimit();

}  // namespace trundlet
