#include "server.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "completion.h"
#include "diagnostics.h"
#include "formatting.h"
#include "hover.h"
#include "navigation.h"
#include "trundlet.h"

namespace trundlet_lsp {
namespace {

constexpr int kWarningMessage = 2;

Position positionFrom(const Json& json) {
  return {json.at("line").get<std::size_t>(), json.at("character").get<std::size_t>()};
}

Change changeFrom(const Json& json) {
  Change change{std::nullopt, json.at("text").get<std::string>()};
  if (auto range = json.find("range"); range != json.end() && range->is_object()) {
    change.range = Range{positionFrom(range->at("start")), positionFrom(range->at("end"))};
  }
  return change;
}

// The client offers UTF-8 among its position encodings.
bool offersUtf8(const Json& params) {
  const Json* encodings = &params;
  for (const char* key : {"capabilities", "general", "positionEncodings"}) {
    if (!encodings->is_object() || !encodings->contains(key)) return false;
    encodings = &(*encodings)[key];
  }
  if (!encodings->is_array()) return false;
  for (const Json& encoding : *encodings) {
    if (encoding == "utf-8") return true;
  }
  return false;
}

Json capabilities(Encoding encoding) {
  return {{"positionEncoding", encoding == Encoding::utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"documentSymbolProvider", true},
          {"completionProvider", {{"triggerCharacters", {"_"}}}},
          {"documentFormattingProvider", true},
          {"documentRangeFormattingProvider", true}};
}

}  // namespace

Server::Server(int in, int out, std::ostream& log) : in_(in), out_(out), log_(log), dispatcher_(log) {
  registerLifecycle();
  registerDocuments();
  registerQueries();
}

void Server::registerLifecycle() {
  dispatcher_.onRequest("initialize", [this](const Json& params) { return initialize(params); });
  dispatcher_.onNotification("initialized", [](const Json&) {});
  dispatcher_.onNotification("workspace/didChangeConfiguration", [this](const Json& params) {
    if (params.contains("settings")) readSettings(params["settings"]);
  });
}

void Server::registerDocuments() {
  dispatcher_.onNotification("textDocument/didOpen", [this](Json& p) { didOpen(p); });
  dispatcher_.onNotification("textDocument/didChange", [this](const Json& p) { didChange(p); });
  dispatcher_.onNotification("textDocument/didSave", [this](const Json& p) { didSave(p); });
  dispatcher_.onNotification("textDocument/didClose", [this](const Json& p) { didClose(p); });
}

void Server::registerQueries() {
  dispatcher_.onRequest("textDocument/hover", [this](const Json& p) {
    Document& document = documentOf(p);
    return hover(document, trundlet::outline(document.text()), positionFrom(p.at("position")), encoding_);
  });
  dispatcher_.onRequest("textDocument/definition", [this](const Json& p) -> Json {
    Document& document = documentOf(p);
    trundlet::Outline outline = trundlet::outline(document.text());
    auto name = functionAt(document, outline, positionFrom(p.at("position")), encoding_);
    if (!name) return nullptr;
    return definition(p["textDocument"]["uri"], document, outline, *name, encoding_);
  });
  dispatcher_.onRequest("textDocument/references", [this](const Json& p) -> Json {
    Document& document = documentOf(p);
    trundlet::Outline outline = trundlet::outline(document.text());
    auto name = functionAt(document, outline, positionFrom(p.at("position")), encoding_);
    if (!name) return Json::array();
    bool declaration = p.value("/context/includeDeclaration"_json_pointer, false);
    return references(p["textDocument"]["uri"], document, outline, *name, declaration, encoding_);
  });
  dispatcher_.onRequest("textDocument/documentSymbol", [this](const Json& p) {
    Document& document = documentOf(p);
    return documentSymbols(document, trundlet::outline(document.text()), encoding_);
  });
  dispatcher_.onRequest("textDocument/completion", [this](const Json& p) {
    Document& document = documentOf(p);
    return completionItems(document, trundlet::outline(document.text()));
  });
  // The client's formatting options are not read: always tabs.
  dispatcher_.onRequest("textDocument/formatting",
                        [this](const Json& p) { return formatDocument(documentOf(p), encoding_); });
  dispatcher_.onRequest("textDocument/rangeFormatting", [this](const Json& p) {
    const Json& range = p.at("range");
    return formatRange(documentOf(p), {positionFrom(range.at("start")), positionFrom(range.at("end"))}, encoding_);
  });
}

Json Server::initialize(const Json& params) {
  encoding_ = offersUtf8(params) ? Encoding::utf8 : Encoding::utf16;
  if (params.contains("initializationOptions")) readSettings(params["initializationOptions"]);
  return {{"capabilities", capabilities(encoding_)},
          {"serverInfo", {{"name", "trundlet-lsp"}, {"version", TRUNDLET_VERSION}}}};
}

// Reads the settings the client sends, at the top or under "trundlet"; a
// setting left out keeps its value.
void Server::readSettings(const Json& given) {
  const Json& settings = given.is_object() && given.contains("trundlet") ? given["trundlet"] : given;
  if (!settings.is_object()) return;
  if (auto compiler = settings.find("compiler"); compiler != settings.end() && compiler->is_string()) {
    settings_.compiler = *compiler;
    toldNoCompiler_ = false;
  }
  if (auto flags = settings.find("flags"); flags != settings.end() && flags->is_array()) {
    settings_.flags.clear();
    for (const Json& flag : *flags) {
      if (flag.is_string()) settings_.flags.push_back(flag);
    }
  }
  if (auto onSave = settings.find("compileOnSave"); onSave != settings.end() && onSave->is_boolean()) {
    settings_.onSave = *onSave;
  }
}

Document& Server::documentOf(const Json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  Document* document = documents_.find(uri);
  if (!document) throw RpcError{error_code::invalidParams, "no open document " + uri};
  return *document;
}

void Server::didOpen(Json& params) {
  Json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  std::string& text = item.at("text").get_ref<std::string&>();  // taken, not copied
  Document& document = documents_.open(uri, std::move(text), item.value("version", 0));
  translatorFound_[uri] = translatorDiagnostics(document, encoding_);
  compilerFound_.erase(uri);
  publish(uri);
  compile(uri);
}

void Server::didChange(const Json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  Document* document = documents_.find(uri);
  if (!document) return;
  for (const Json& change : params.at("contentChanges")) document->apply(changeFrom(change), encoding_);
  document->setVersion(params["textDocument"].value("version", document->version()));
  // The compiler's messages were about the text before: they come back at the next save.
  compiles_.cancel(uri);
  compilerFound_.erase(uri);
  translatorFound_[uri] = translatorDiagnostics(*document, encoding_);
  publish(uri);
}

void Server::didSave(const Json& params) {
  compile(params.at("textDocument").at("uri").get<std::string>());
}

void Server::didClose(const Json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  compiles_.cancel(uri);
  documents_.close(uri);
  translatorFound_.erase(uri);
  compilerFound_.erase(uri);
  send(notificationMessage("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}}));
}

void Server::publish(const std::string& uri) {
  Document* document = documents_.find(uri);
  if (!document) return;
  // The translator's diagnostics go into the message and back, not copied:
  // a large document has tens of thousands of them.
  Json& kept = translatorFound_[uri];
  Json params = {{"uri", uri}, {"version", document->version()}};
  params["diagnostics"] = std::move(kept);
  std::size_t own = params["diagnostics"].size();
  if (auto found = compilerFound_.find(uri); found != compilerFound_.end()) {
    for (const Json& diagnostic : found->second) params["diagnostics"].push_back(diagnostic);
  }
  Json message = notificationMessage("textDocument/publishDiagnostics", std::move(params));
  send(message);
  Json& sent = message["params"]["diagnostics"];
  sent.erase(sent.begin() + static_cast<std::ptrdiff_t>(own), sent.end());
  kept = std::move(sent);
}

void Server::compile(const std::string& uri) {
  Document* document = documents_.find(uri);
  if (!document || !settings_.onSave) return;
  trundlet::Options options;
  options.lineDirectives = true;
  trundlet::Translation translation = trundlet::translateBytes(document->text(), options, kScriptName);
  int error = compiles_.start(uri, document->version(), translation.cpp, settings_);
  if (error == ENOENT || error == EACCES) {
    if (toldNoCompiler_) return;
    toldNoCompiler_ = true;
    std::string message = "trundlet-lsp: no C++ compiler \"" + compilerOf(settings_) +
                          "\": the compiler's errors are not shown, the translator's are";
    send(notificationMessage("window/showMessage", {{"type", kWarningMessage}, {"message", message}}));
  } else if (error != 0) {
    log_ << "trundlet-lsp: cannot compile " << uri << ": " << std::strerror(error) << '\n';
  }
}

void Server::compiled(CompileResult& result) {
  Document* document = documents_.find(result.uri);
  if (!document || document->version() != result.version) return;
  compilerFound_[result.uri] = compilerDiagnostics(result.output, kScriptName, *document, encoding_);
  publish(result.uri);
}

void Server::send(const Json& message) {
  if (outputBroken_) return;
  std::string bytes = frame(serialize(message));
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t wrote = ::write(out_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      outputBroken_ = true;
      return;
    }
    done += static_cast<std::size_t>(wrote);
  }
}

// Reads what the client sent and handles every whole message in it; false
// at the end of the input.
bool Server::readInput() {
  static std::vector<char> buffer(std::size_t{1} << 20);
  ssize_t got = ::read(in_, buffer.data(), buffer.size());
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  reader_.feed({buffer.data(), static_cast<std::size_t>(got)});
  std::string body;
  while (!dispatcher_.exited() && reader_.next(body)) {
    try {
      if (auto reply = dispatcher_.handle(body)) send(*reply);
    } catch (const std::exception& error) {
      log_ << "trundlet-lsp: " << error.what() << '\n';
    }
  }
  return true;
}

int Server::run() {
  std::vector<pollfd> fds;
  std::vector<CompileResult> done;
  while (!dispatcher_.exited() && !outputBroken_) {
    fds.assign(1, pollfd{in_, POLLIN, 0});
    compiles_.addPollFds(fds);
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0 && !readInput()) break;
    done.clear();
    compiles_.service(done);
    for (CompileResult& result : done) compiled(result);
  }
  compiles_.cancelAll();
  return dispatcher_.exited() ? dispatcher_.exitStatus() : 1;
}

}  // namespace trundlet_lsp
