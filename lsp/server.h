// The language server: reads framed messages from one descriptor, answers
// on another, and compiles documents in the background, on save and when
// typing pauses, all from one loop that waits on its input, the compilers
// and the pauses together, never on one compiler alone. The server alone
// speaks JSON: it reads each request into byte offsets, asks the features,
// and writes their answers in the protocol's positions. It keeps no state
// beyond itself: two servers in one process share nothing.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiles.h"
#include "diagnostics.h"
#include "documents.h"
#include "positions.h"
#include "rpc.h"
#include "transport.h"
#include "typing.h"

namespace trundlet_lsp {

class Server {
 public:
  Server(int in, int out, std::ostream& log);

  // Serves until `exit` or the end of the input; the process's exit status:
  // 0 after shutdown and exit, 1 otherwise.
  int run();

  // Handles one message body as if it came from the client: its response,
  // if any. What the server sends of itself goes to its output descriptor.
  std::optional<Json> handle(std::string body) { return dispatcher_.handle(std::move(body)); }

 private:
  void registerLifecycle();
  void registerDocuments();
  void registerQueries();
  void registerEditing();
  void registerViews();
  Json initialize(const Json& params);
  void readSettings(const Json& given);

  void didOpen(Json& params);
  void didChange(const Json& params);
  void didClose(const Json& params);

  // The open document that `params` name; an error response when none is open.
  Document& documentOf(const Json& params);
  void findByTranslator(const std::string& uri, const Document& document);
  void publish(const std::string& uri);
  void compile(const std::string& uri);
  void compileTyped(const std::string& uri);
  PreludeHeader::State buildHeader();
  void headerBuilt(const CompileResult& result);
  void request(const std::string& uri, std::int64_t version, CompileJob job);
  void cancel(const std::string& uri);
  void serviceCompiles();
  void compiled(CompileResult& result);
  // A compile's document, or the header when its second is true.
  using CompileOf = std::pair<std::string, bool>;
  void beginProgress(const CompileOf& of);
  void endProgress(const CompileOf& of);
  void tellNoCompiler();
  void tellTimeLimit(const CompileOf& of);

  bool readInput();
  void send(const Json& message);

  Transport transport_;
  std::ostream& log_;
  Dispatcher dispatcher_;
  Documents documents_;
  CompileSettings settings_;
  Compiles compiles_{settings_};
  std::vector<CompileResult> compiled_;  // those that ended since the loop last looked
  Pauses pauses_;
  PreludeHeader header_;
  std::set<std::string> awaitingHeader_;  // typed compiles that wait for the header
  // Progress, when the client takes it: per uri, the token of its compile,
  // and whether the client has made the token (begin has then been sent).
  struct Progress {
    std::string token;
    bool made = false;
  };
  void progressMade(const Json& id, bool failed);
  bool progress_ = false;
  std::map<CompileOf, Progress> progressOf_;
  std::int64_t progressCount_ = 0;
  Encoding encoding_ = Encoding::utf16;
  std::string workspaceRoot_;  // the workspace folder's path, or empty
  // Per uri, of its current text.
  std::map<std::string, std::vector<Diagnostic>> translatorFound_;
  std::map<std::string, std::vector<Diagnostic>> compilerFound_;
  bool toldNoCompiler_ = false;
  bool toldTimeLimit_ = false;
  bool toldNoHeader_ = false;
};

}  // namespace trundlet_lsp
