// What the server and a client agree on at initialize (the position
// encoding, the server's capabilities) and the settings a client sends,
// in initializationOptions or workspace/didChangeConfiguration.
#pragma once

#include "compile.h"
#include "positions.h"
#include "rpc.h"

namespace trundlet_lsp {

// UTF-8 when the client's initialize `params` offer it among their
// general.positionEncodings, else the protocol's UTF-16.
Encoding encodingOffered(const Json& params);

// True when the client's initialize `params` say, in window.workDoneProgress,
// that it makes progress tokens at the server's request.
bool progressOffered(const Json& params);

// The local path of the first workspace folder of the initialize `params`
// (workspaceFolders, else rootUri, else rootPath); empty when none is a file.
std::string workspaceRootOf(const Json& params);

// The capabilities of the initialize result.
Json capabilities(Encoding encoding);

// Reads the settings in `given` (at the top, or under "trundlet") into
// `settings`; a setting left out, or of the wrong type, keeps its value, as
// do a time limit of no time and a negative pause; fewer compiles at once
// than one are one.
// True when the compiler setting came.
bool readSettings(const Json& given, CompileSettings& settings);

}  // namespace trundlet_lsp
