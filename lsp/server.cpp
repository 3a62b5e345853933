// The methods the server answers, and its loop.
#include "server.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>

#include <poll.h>

#include <trundlet/trundlet.h>

#include "code_actions.h"
#include "compiler_messages.h"
#include "completion.h"
#include "diagnostics.h"
#include "formatting.h"
#include "hover.h"
#include "navigation.h"
#include "precompiled_prelude.h"
#include "protocol.h"
#include "rename.h"
#include "settings.h"
#include "symbols.h"

namespace trundlet_lsp {
namespace {

constexpr int kWarningMessage = 2;

// A missing key or a uri that is no string throws here, so a handler never goes on with an empty
// name.
std::string uriOf(const Json& params) {
  return params.at("textDocument").at("uri").get<std::string>();
}

// What a compile is of, in messages: its document, or the header.
std::string nameOf(const std::pair<std::string, bool>& of) {
  return of.second ? "the runtime header" : of.first;
}

// The sooner of two poll timeouts, -1 being none.
int nearest(int one, int other) {
  // A negative timeout makes poll wait without end, so plain std::min would let "none" win. For
  // example -1 and 300 give 300, 500 and 300 give 300, and only two negatives leave the wait
  // unbounded.
  if (one < 0) return other;
  return other < 0 ? one : std::min(one, other);
}

}  // namespace

// The handlers registered here capture `this`, so the server has to stay at one address for as
// long as its dispatcher can call them.
Server::Server(int in, int out, std::ostream& log)
    : transport_(in, out), log_(log), dispatcher_(log) {
  registerLifecycle();
  registerDocuments();
  registerQueries();
  registerEditing();
  registerViews();
}

void Server::registerLifecycle() {
  dispatcher_.onRequest("initialize", [this](const Json& params) { return initialize(params); });
  dispatcher_.onNotification("initialized", [](const Json&) {});
  // The server's own requests are those that beginProgress sends to have a token made, so every
  // response is matched against the progress tokens.
  dispatcher_.onResponse([this](const Json& id, bool failed) { progressMade(id, failed); });
  dispatcher_.onNotification("workspace/didChangeConfiguration", [this](const Json& params) {
    // New settings start no compile by themselves; the next save, opening or typing pause works
    // with them.
    if (params.contains("settings")) readSettings(params["settings"]);
  });
}

void Server::registerDocuments() {
  // This handler takes its params as mutable because didOpen moves the document's text out of
  // them.
  dispatcher_.onNotification("textDocument/didOpen", [this](Json& p) { didOpen(p); });
  dispatcher_.onNotification("textDocument/didChange", [this](const Json& p) { didChange(p); });
  dispatcher_.onNotification("textDocument/didSave", [this](const Json& p) {
    // The save's compile is the whole translation's, and stands for the typed one.
    pauses_.forget(uriOf(p));
    awaitingHeader_.erase(uriOf(p));
    compile(uriOf(p));
  });
  dispatcher_.onNotification("textDocument/didClose", [this](const Json& p) { didClose(p); });
}

// In these handlers documentOf comes first and throws when the document is not open. A position
// that gives no offset is no error: the feature is not asked, and the answer is null, or an empty
// array where the result is a list.
void Server::registerQueries() {
  dispatcher_.onRequest("textDocument/hover", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    std::optional<Hover> found = offset ? hover(document, *offset) : std::nullopt;
    return found ? hoverJson(document, *found, encoding_) : Json(nullptr);
  });
  dispatcher_.onRequest("textDocument/definition", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    std::optional<ByteRange> found = offset ? definition(document, *offset) : std::nullopt;
    return found ? locationJson(uriOf(p), document, *found, encoding_) : Json(nullptr);
  });
  dispatcher_.onRequest("textDocument/references", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    // The flag sits in a nested object that may be absent; the pointer lookup then falls back to
    // false and the declaration is left out.
    bool declaration = p.value("/context/includeDeclaration"_json_pointer, false);
    Json locations = Json::array();
    if (!offset) return locations;
    for (ByteRange found : references(document, *offset, declaration)) {
      locations.push_back(locationJson(uriOf(p), document, found, encoding_));
    }
    return locations;
  });
  dispatcher_.onRequest("textDocument/documentSymbol", [this](const Json& p) {
    const Document& document = documentOf(p);
    return symbolsJson(document, documentSymbols(document), encoding_);
  });
  dispatcher_.onRequest("textDocument/completion", [this](const Json& p) {
    return completionJson(completionItems(documentOf(p)));
  });
  // The client's formatting options are not read: always tabs.
  dispatcher_.onRequest("textDocument/formatting", [this](const Json& p) {
    const Document& document = documentOf(p);
    return editsJson(document, formatDocument(document), encoding_);
  });
  dispatcher_.onRequest("textDocument/rangeFormatting", [this](const Json& p) {
    const Document& document = documentOf(p);
    // Formatting works on whole lines, so the range is turned into lines without the position
    // encoding; a range that touches no line gives no edits.
    std::optional<ByteRange> lines = linesTouched(document, rangeFrom(p.at("range")));
    if (!lines) return Json::array();
    return editsJson(document, formatLines(document, lines->from, lines->to), encoding_);
  });
}

void Server::registerEditing() {
  dispatcher_.onRequest("textDocument/prepareRename", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    std::optional<ByteRange> found = offset ? renameTarget(document, *offset) : std::nullopt;
    return found ? rangeJson(document, *found, encoding_) : Json(nullptr);
  });
  dispatcher_.onRequest("textDocument/rename", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    // A position without an offset is turned into a refusal too, so both failures leave through
    // the one throw below and the client gets a reason instead of an empty edit.
    Renamed renamed = offset ? renameFunction(document, *offset, p.at("newName").get<std::string>())
                             : Renamed{{}, "no function of the script's own here"};
    if (!renamed.refused.empty()) throw RpcError{error_code::requestFailed, renamed.refused};
    Json edit = Json::object();
    // The edits are filed under this document's uri alone: a rename changes no other document.
    edit["changes"][uriOf(p)] = editsJson(document, renamed.edits, encoding_);
    return edit;
  });
  dispatcher_.onRequest("textDocument/documentHighlight", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    if (!offset) return Json::array();
    return highlightsJson(document, highlights(document, *offset), encoding_);
  });
  dispatcher_.onRequest("textDocument/signatureHelp", [this](const Json& p) {
    const Document& document = documentOf(p);
    std::optional<std::size_t> offset = offsetFrom(document, p.at("position"), encoding_);
    std::optional<Signature> found = offset ? signatureAt(document, *offset) : std::nullopt;
    return found ? signatureJson(*found) : Json(nullptr);
  });
  dispatcher_.onRequest("textDocument/codeAction", [this](const Json& p) {
    const Document& document = documentOf(p);
    // A client that asks for other kinds only gets none: every action here is a quickfix.
    const Json only = p.value("/context/only"_json_pointer, Json());
    // Without a context or an `only` list the value is null, not an array, and the actions are
    // given. With ["refactor"] the answer is empty; with ["refactor", "quickfix"] it is not.
    if (only.is_array() && std::find(only.begin(), only.end(), "quickfix") == only.end()) {
      return Json::array();
    }
    ByteRange range = bytesOf(document, rangeFrom(p.at("range")), encoding_);
    return quickFixesJson(uriOf(p), document, quickFixes(document, range.from, range.to), encoding_);
  });
}

void Server::registerViews() {
  dispatcher_.onRequest("textDocument/inlayHint", [this](const Json& p) {
    const Document& document = documentOf(p);
    ByteRange range = bytesOf(document, rangeFrom(p.at("range")), encoding_);
    return inlayHintsJson(document, inlayHints(document, range.from, range.to), encoding_);
  });
  dispatcher_.onRequest("textDocument/foldingRange", [this](const Json& p) {
    const Document& document = documentOf(p);
    return foldingJson(document, foldingRanges(document), encoding_);
  });
  dispatcher_.onRequest("textDocument/semanticTokens/full", [this](const Json& p) {
    const Document& document = documentOf(p);
    return semanticTokensJson(document, semanticTokens(document), encoding_);
  });
  dispatcher_.onRequest("textDocument/semanticTokens/range", [this](const Json& p) {
    const Document& document = documentOf(p);
    ByteRange range = bytesOf(document, rangeFrom(p.at("range")), encoding_);
    return semanticTokensJson(document, semanticTokens(document, range.from, range.to), encoding_);
  });
  dispatcher_.onRequest("workspace/symbol", [this](const Json& p) {
    std::vector<std::pair<std::string, const Document*>> open;
    // The list holds pointers into documents_, which is fine only because nothing opens or closes
    // a document before the answer is built.
    for (const auto& [uri, document] : documents_.all()) open.push_back({uri, &document});
    std::string query = p.value("query", "");
    return workspaceSymbolsJson(workspaceSymbols(open, workspaceRoot_, query), encoding_);
  });
  // Pull diagnostics: the same as the last ones pushed for the document.
  dispatcher_.onRequest("textDocument/diagnostic", [this](const Json& p) {
    std::string uri = uriOf(p);
    const Document& document = documentOf(p);
    // documentOf has thrown by now if the document is not open, so indexing cannot add an entry
    // for an unknown uri. The findings are copied because the compiler's are appended to them, and
    // the stored ones must stay the translator's alone.
    std::vector<Diagnostic> found = translatorFound_[uri];
    if (auto compiler = compilerFound_.find(uri); compiler != compilerFound_.end()) {
      found.insert(found.end(), compiler->second.begin(), compiler->second.end());
    }
    Json items = diagnosticsJson(document, std::move(found), encoding_);
    return Json{{"kind", "full"}, {"items", std::move(items)}};
  });
}

Json Server::initialize(const Json& params) {
  // The encoding has to be settled before capabilities announces it below; from then on every
  // position read or written uses it.
  encoding_ = encodingOffered(params);
  progress_ = progressOffered(params);
  workspaceRoot_ = workspaceRootOf(params);
  if (params.contains("initializationOptions")) readSettings(params["initializationOptions"]);
  return {{"capabilities", capabilities(encoding_)},
          {"serverInfo", {{"name", "trundlet-lsp"}, {"version", TRUNDLET_VERSION}}}};
}

void Server::readSettings(const Json& given) {
  // Another compiler may be there, or be quicker: a missing one is told
  // again, and so is one that a new limit stops again, or that new flags
  // keep from precompiling the header.
  auto limit = settings_.timeLimit;
  auto flags = settings_.flags;
  // The qualified name is needed, as the member function of the same name hides the free one. It
  // returns true whenever a compiler setting came, even an unchanged one, so sending the same
  // compiler again lets all three notices be told anew.
  bool compiler = trundlet_lsp::readSettings(given, settings_);
  if (compiler) toldNoCompiler_ = false;
  if (compiler || settings_.timeLimit != limit) toldTimeLimit_ = false;
  if (compiler || settings_.flags != flags) toldNoHeader_ = false;
}

// Requests use this; didChange and the compiles look the document up themselves and quietly return
// when it is gone, since no response could carry the error there.
Document& Server::documentOf(const Json& params) {
  std::string uri = uriOf(params);
  Document* document = documents_.find(uri);
  if (!document) throw RpcError{error_code::invalidParams, "no open document " + uri};
  return *document;
}

void Server::didOpen(Json& params) {
  Json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  std::string& text = item.at("text").get_ref<std::string&>();  // taken, not copied
  Document& document = documents_.open(uri, std::move(text), item.value("version", 0));
  // The translator's findings are made first, because publish sends whatever the maps hold. The
  // client so sees them at once, while the compiler's follow in a second publish when its process
  // ends.
  findByTranslator(uri, document);
  // Messages kept from an earlier opening of the same uri would otherwise be published with the
  // new text.
  compilerFound_.erase(uri);
  publish(uri);
  compile(uri);
}

void Server::didChange(const Json& params) {
  std::string uri = uriOf(params);
  Document* document = documents_.find(uri);
  if (!document) return;
  // The changes are applied strictly in order: by the protocol each one's range refers to the text
  // that the changes before it left.
  for (const Json& change : params.at("contentChanges")) applyChange(*document, change, encoding_);
  document->setVersion(params["textDocument"].value("version", document->version()));
  // The compiler's messages were about the text before: they come back
  // when typing pauses, or at the next save.
  cancel(uri);
  compilerFound_.erase(uri);
  // Each change is reported to pauses_ anew, with the delay set at that moment; run() collects the
  // documents that are due and hands them to compileTyped.
  if (settings_.whileTyping) pauses_.changed(uri, settings_.typingPause);
  findByTranslator(uri, *document);
  publish(uri);
}

void Server::didClose(const Json& params) {
  std::string uri = uriOf(params);
  // The running compile, the pending pause and the stored findings all go, so nothing is left that
  // could publish for the closed document after the empty list below.
  cancel(uri);
  pauses_.forget(uri);
  documents_.close(uri);
  translatorFound_.erase(uri);
  compilerFound_.erase(uri);
  send(notificationMessage("textDocument/publishDiagnostics",
                           {{"uri", uri}, {"diagnostics", Json::array()}}));
}

void Server::findByTranslator(const std::string& uri, const Document& document) {
  translatorFound_[uri] = translatorDiagnostics(document);
}

void Server::publish(const std::string& uri) {
  Document* document = documents_.find(uri);
  if (!document) return;
  // The notification takes pointers to both lists, so an absent compiler list needs an empty one
  // that outlives the call. Using find instead of indexing keeps compilerFound_ free of empty
  // entries.
  static const std::vector<Diagnostic> none;
  auto compiler = compilerFound_.find(uri);
  transport_.send(diagnosticsNotification(
      uri, *document,
      {&translatorFound_[uri], compiler != compilerFound_.end() ? &compiler->second : &none},
      encoding_));
}

namespace {

// The C++ of `document`, with line directives to its lines.
std::string translated(const Document& document) {
  trundlet::Options options;
  // With line directives the compiler reports errors at script lines under kScriptName. compiled()
  // gives the same name to compilerDiagnostics, and the two must agree for messages to be matched
  // to the document.
  options.lineDirectives = true;
  return std::move(trundlet::translateBytes(document.text(), options, kScriptName).cpp);
}

}  // namespace

void Server::compile(const std::string& uri) {
  Document* document = documents_.find(uri);
  // The onSave setting governs opening as well as saving, as didOpen compiles through here too.
  if (!document || !settings_.onSave) return;
  request(uri, document->version(), {translated(*document), nullptr, false});
  // A compile that cannot start says so before the next message is answered.
  serviceCompiles();
}

// The typed text of `uri`, after the precompiled header once it is made
// (the compile waits for it then), or whole when it cannot be.
void Server::compileTyped(const std::string& uri) {
  // The document may have been closed, or the setting switched off, between the change and the end
  // of the pause or of the header's build.
  Document* document = documents_.find(uri);
  if (!document || !settings_.whileTyping) return;
  PreludeHeader::State state = header_.stateFor(settings_);
  // The header is built only when typed text first needs it; buildHeader returns building or
  // failed, so both cases are settled by the checks below.
  if (state == PreludeHeader::State::none) state = buildHeader();
  if (state == PreludeHeader::State::building) {
    // Only the uri is kept, not the C++: headerBuilt calls this method again, which translates the
    // text as it is then.
    awaitingHeader_.insert(uri);
    return;
  }
  std::string cpp = translated(*document);
  if (state != PreludeHeader::State::ready) {
    return request(uri, document->version(), {std::move(cpp), nullptr, false});
  }
  // The translation's own prelude is cut off here because the precompiled header in the folder
  // supplies it.
  request(uri, document->version(),
          {std::string(support::afterPrelude(cpp)), header_.folder(), false});
}

PreludeHeader::State Server::buildHeader() {
  CompileJob job;
  if (support::Problem problem = header_.build(settings_, job)) {
    log_ << "trundlet-lsp: "
         << support::explained("cannot make a private folder for the runtime header", problem)
         << '\n';
    return PreludeHeader::State::failed;
  }
  // The header has no document, so its uri is empty. It goes through the same queue as the
  // documents and comes back through compiled() marked as a header.
  request("", header_.version(), std::move(job));
  return PreludeHeader::State::building;
}

// The typed compiles that waited for the header go on, with it or without.
void Server::headerBuilt(const CompileResult& result) {
  header_.built(result);
  PreludeHeader::State state = header_.stateFor(settings_);
  // The settings may have changed during the build, so the state is asked for again instead of
  // being taken from the result; while a header is still being built, the documents go on waiting.
  if (state == PreludeHeader::State::building) return;
  if (state == PreludeHeader::State::failed && !toldNoHeader_) {
    toldNoHeader_ = true;
    log_ << "trundlet-lsp: the compiler \"" << compilerOf(settings_)
         << "\" did not precompile the runtime header: typed text is compiled whole\n";
  }
  // The set is emptied before the loop because compileTyped may put a uri back into
  // awaitingHeader_, which would otherwise change the set being walked.
  std::set<std::string> waiting;
  waiting.swap(awaitingHeader_);
  for (const std::string& uri : waiting) compileTyped(uri);
}

void Server::request(const std::string& uri, std::int64_t version, CompileJob job) {
  // This pair must equal the one compiled() makes from the result's uri and header mark, or the
  // progress would never be ended. It is read before the job is moved away.
  beginProgress({uri, job.precompile});
  compiles_.request(uri, version, std::move(job));
}

// Only the document's own compile is stopped. A header being built has another key and goes on,
// since other documents may be waiting for it.
void Server::cancel(const std::string& uri) {
  compiles_.cancel(uri);
  awaitingHeader_.erase(uri);
  endProgress({uri, false});
}

void Server::serviceCompiles() {
  // service adds to the list, so the results of the last round have to go first.
  compiled_.clear();
  compiles_.service(compiled_);
  // Handling a result may request further compiles through headerBuilt, but must not call
  // serviceCompiles again, which would clear the list under this loop. That is why compileTyped,
  // unlike compile, does not call it.
  for (CompileResult& result : compiled_) compiled(result);
}

void Server::compiled(CompileResult& result) {
  CompileOf of = {result.uri, result.header};
  endProgress(of);
  // This comes before the failures are looked at, so that the waiting documents go on however the
  // header's compile ended.
  if (result.header) headerBuilt(result);
  if (result.end == CompileResult::End::timedOut) return tellTimeLimit(of);
  if (result.end == CompileResult::End::notStarted) {
    if (result.start.noCompiler()) return tellNoCompiler();
    const char* step = result.start.spawning ? "cannot start the compiler"
                                             : "cannot write the C++ to a private folder";
    log_ << "trundlet-lsp: " << nameOf(of) << ": " << support::explained(step, result.start.problem)
         << '\n';
    return;
  }
  // A header has no document to show messages in; its outcome was taken up by headerBuilt above.
  if (result.header) return;
  Document* document = documents_.find(result.uri);
  // A result counts only for the text it was made from: one for version 7 is dropped when the
  // document is at version 8.
  if (!document || document->version() != result.version) return;
  compilerFound_[result.uri] = compilerDiagnostics(result.output, kScriptName, *document);
  publish(result.uri);
}

// Says once, until the compiler setting changes, that there is no compiler.
void Server::tellNoCompiler() {
  if (toldNoCompiler_) return;
  toldNoCompiler_ = true;
  std::string message = "trundlet-lsp: no C++ compiler \"" + compilerOf(settings_) +
                        "\": the compiler's errors are not shown, the translator's are";
  send(
      notificationMessage("window/showMessage", {{"type", kWarningMessage}, {"message", message}}));
}

// Says once, until the compiler or the time limit changes, that a compile
// ran past the limit and was stopped with all it started.
void Server::tellTimeLimit(const CompileOf& of) {
  if (toldTimeLimit_) return;
  toldTimeLimit_ = true;
  std::ostringstream seconds;
  // Counting in floating-point seconds keeps fractions: 1500 ms is told as 1.5 and 10000 ms as 10.
  seconds << std::chrono::duration<double>(settings_.timeLimit).count();
  const std::string limit = seconds.str();
  log_ << "trundlet-lsp: " << nameOf(of) << ": the compiler ran past the time limit of " << limit
       << " s and was stopped\n";
  std::string message = "trundlet-lsp: the compiler \"" + compilerOf(settings_) +
                        "\" ran past the time limit of " + limit +
                        " s and was stopped: its errors are not shown (setting compileTimeLimit)";
  send(
      notificationMessage("window/showMessage", {{"type", kWarningMessage}, {"message", message}}));
}

// Progress of the compile of `uri`, when the client takes it: a token
// asked of the client, begun once the client has made it (it may refuse),
// and ended once. A compile that ends before the client has answered has no
// progress to show.
void Server::beginProgress(const CompileOf& of) {
  if (!progress_) return;
  // Overwriting the entry of an earlier compile would lose its token, and the client would show
  // that progress forever.
  endProgress(of);
  // The number is never reused, so a late answer for an ended compile cannot match the entry of a
  // newer one.
  std::string token = "trundlet-compile-" + std::to_string(++progressCount_);
  progressOf_[of] = {token, false};
  send({{"jsonrpc", "2.0"},
        {"id", token},
        {"method", "window/workDoneProgress/create"},
        {"params", {{"token", token}}}});
}

void Server::progressMade(const Json& id, bool failed) {
  auto found = std::find_if(progressOf_.begin(), progressOf_.end(),
                            [&](const auto& entry) { return entry.second.token == id; });
  // The compile ended before the client answered and its entry is gone: beginning now would leave
  // a progress that nothing ends.
  if (found == progressOf_.end()) return;
  if (failed) {
    progressOf_.erase(found);
    return;
  }
  found->second.made = true;
  Json begin = {{"kind", "begin"}, {"title", "Compiling"}, {"message", nameOf(found->first)}};
  send(notificationMessage("$/progress", {{"token", found->second.token}, {"value", begin}}));
}

void Server::endProgress(const CompileOf& of) {
  auto found = progressOf_.find(of);
  if (found == progressOf_.end()) return;
  // Without the client's consent no begin was sent, so no end is due either; erasing the entry
  // makes progressMade ignore an answer still to come.
  if (found->second.made) {
    send(notificationMessage("$/progress",
                             {{"token", found->second.token}, {"value", {{"kind", "end"}}}}));
  }
  progressOf_.erase(found);
}

void Server::send(const Json& message) { transport_.send(serialize(message)); }

// Reads what the client sent and handles every whole message in it; false
// at the end of the input.
bool Server::readInput() {
  if (!transport_.receive()) return false;
  std::string body;
  // One read may bring several messages, and poll does not wake for bytes already taken in, so all
  // whole ones are handled now. An `exit` among them stops the loop at once.
  while (!dispatcher_.exited() && transport_.next(body)) {
    // An error that escapes one message's handling is logged, and the next message is still
    // served.
    try {
      if (auto reply = dispatcher_.handle(std::move(body))) send(*reply);
    } catch (const std::exception& error) {
      log_ << "trundlet-lsp: " << error.what() << '\n';
    }
  }
  return true;
}

int Server::run() {
  std::vector<pollfd> fds;
  while (!dispatcher_.exited() && !transport_.broken()) {
    // The list is rebuilt on each pass because the compilers to watch come and go. The input must
    // stay first, as fds[0] is tested below.
    fds.assign(1, pollfd{transport_.input(), POLLIN, 0});
    compiles_.addPollFds(fds);
    int timeout = nearest(compiles_.pollTimeout(), pauses_.pollTimeout());
    // An interrupted wait is no failure: the pass goes on to the compiles and pauses, and the next
    // one polls again.
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
    // Any event counts, not just POLLIN, so a hang-up also leads to a read, which then finds the
    // end of the input.
    if (fds[0].revents != 0 && !readInput()) break;
    serviceCompiles();
    for (const std::string& uri : pauses_.takeDue()) compileTyped(uri);
  }
  // Every way out of the loop passes here, so no compile is left running when the server stops.
  compiles_.cancelAll();
  return dispatcher_.exited() ? dispatcher_.exitStatus() : 1;
}

}  // namespace trundlet_lsp
