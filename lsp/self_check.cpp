// The check's client: requests built as an editor builds them, answers
// read back and held to the document they speak of.
#include "self_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <optional>

#include <trundlet/trundlet.h>

#include "descriptor.h"
#include "diagnostics.h"
#include "documents.h"
#include "arguments.h"
#include "problem.h"
#include "server.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace trundlet_lsp {
namespace {

// Names the script in each request, and is the key under which the edits of a fix or a rename are
// looked up; the text itself goes over in didOpen.
constexpr const char* kUri = "file:///trundlet-lsp-check/script.trd";

// A failed check: where, what was asked, and what was wrong.
struct Failure {
  // Counted from 0 as in the protocol; described() adds the 1.
  Position at;
  std::string method;
  std::string what;
};

// Positions held to a document: a sound one names a character's start or a line's end.
class Positions {
 public:
  explicit Positions(const Document& document) : document_(document) {}

  // Goes to a byte offset and back: a position that offsetOf() had to move, because it lay past
  // the line's end or inside a character, does not come back the same.
  bool sound(const Json& position) const {
    if (!position.is_object() || !position.contains("line") || !position.contains("character")) {
      return false;
    }
    // The JSON library keeps a parsed number without sign or fraction as unsigned, so -1 and 2.0
    // both fail here, before the conversion below could wrap or cut them.
    if (!position["line"].is_number_unsigned() || !position["character"].is_number_unsigned()) return false;
    Position asked{position["line"], position["character"]};
    const LineIndex& lines = document_.lines();
    // Tested before offsetOf(), so that only lines the document has are looked up.
    if (asked.line >= lines.protocolLines()) return false;
    std::size_t offset = lines.offsetOf(document_.text(), asked, Encoding::utf16);
    Position back = lines.positionOf(document_.text(), offset, Encoding::utf16);
    return back.line == asked.line && back.character == asked.character;
  }

  // The position must have both members: on a const Json, [] does not check for a missing key.
  std::size_t offsetOf(const Json& position) const {
    return document_.lines().offsetOf(document_.text(), {position["line"], position["character"]},
                                      Encoding::utf16);
  }

  // Every range and position in `json`: none out of the document, none backwards.
  std::string unsound(const Json& json) const {
    // Ranges are known by their members, not by the method asked, so one walk serves every kind of
    // answer. The other members of such an object are not looked into.
    if (json.is_object() && json.contains("start") && json.contains("end")) {
      if (!sound(json["start"]) || !sound(json["end"])) return "a range out of the document: " + serialize(json);
      // Both ends are sound by now, so their offsets can be compared; an empty range, with start
      // equal to end, passes.
      if (offsetOf(json["start"]) > offsetOf(json["end"])) return "a range that ends before it starts";
      return {};
    }
    if (json.is_object() && json.contains("line") && json.contains("character")) {
      return sound(json) ? std::string() : "a position out of the document: " + serialize(json);
    }
    if (json.is_structured()) {
      // Iterating goes over an array's elements or an object's values; the first fault found ends
      // the walk.
      for (const Json& member : json) {
        if (std::string found = unsound(member); !found.empty()) return found;
      }
    }
    return {};
  }

 private:
  // Not owned: the document has to outlive this object.
  const Document& document_;
};

// `text` with a workspace edit's or formatting's edits made, from the last back.
std::string applied(const Document& document, const Json& edits) {
  Positions positions(document);
  // Keyed by start offset, greatest first, because all offsets count in the unchanged text. With
  // "abcdef", deleting 4 to 5 gives "abcdf", and putting "XX" for 1 to 2 then gives "aXXcdf"; the
  // other way round, the first edit would have shifted the second one's place.
  std::multimap<std::size_t, std::pair<std::size_t, std::string>, std::greater<>> sorted;
  for (const Json& edit : edits) {
    sorted.insert({positions.offsetOf(edit["range"]["start"]),
                   {positions.offsetOf(edit["range"]["end"]), edit["newText"].get<std::string>()}});
  }
  std::string text = document.text();
  for (const auto& [from, change] : sorted) text.replace(from, change.first - from, change.second);
  return text;
}

// How many reports of `message` stand on the script line of `offset`.
std::size_t reportsOn(const Document& document, std::size_t offset, const std::string& message) {
  std::size_t line = document.lines().scriptLineOf(offset), count = 0;
  for (const Diagnostic& diagnostic : translatorDiagnostics(document)) {
    // The comparison adds 1 for a report that matches in both line and message, else 0.
    count += document.lines().scriptLineOf(diagnostic.range.from) == line && diagnostic.message == message;
  }
  return count;
}

// `cpp` with the function name `from` made `to` where it stands as a whole name before "(".
std::string renamedCpp(std::string cpp, const std::string& from, const std::string& to) {
  auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // With `from` as ADD and `to` as SUM, "ADD(" becomes "SUM(", while "MADD(" stays because a name
  // part stands before the match. After a change the search goes on behind the new name, so a
  // replacement is not itself searched.
  for (std::size_t at = cpp.find(from + "("); at != std::string::npos; at = cpp.find(from + "(", at)) {
    if (at > 0 && isNamePart(cpp[at - 1])) {
      ++at;
      continue;
    }
    cpp.replace(at, from.size(), to);
    at += to.size();
  }
  return cpp;
}

// `text` as a client sends it: bytes that are not UTF-8 replaced, as an
// editor does when it reads such a file, so that the check and the server
// hold the same text.
std::string asSent(const std::string& text) {
  return Json::parse(serialize(Json(text))).get<std::string>();
}

// Plays one editor's session with a server of its own. It keeps the script as a Document, sends
// requests through ask() and notifications through tell(), and holds the answers to that Document.
// run() goes through the whole life cycle, initialize to exit, so a Check serves for one run.
class Check {
 public:
  Check(const std::string& text, int sink, std::ostream& log)
      : document_(asSent(text), 1), positions_(document_), server_(-1, sink, log) {}

  std::optional<Failure> run();
  std::size_t requests() const { return requests_; }
  std::size_t places() const { return places_; }

 private:
  Json ask(const std::string& method, Json params, const Position& at, bool mayRefuse = false);
  void tell(const std::string& method, Json params);
  void everywhere();
  void atPosition(const Position& at);
  void quickFixes(const Json& actions, const Position& at);
  void rename(const Position& at);
  void wholeDocument();
  void semanticTokens(const Json& answer);
  // Only the first failure is kept, so callers may go on asking after one without losing where it
  // began.
  void fail(const Position& at, const std::string& method, const std::string& what) {
    if (!failure_) failure_ = Failure{at, method, what};
  }
  Json document() const { return {{"uri", kUri}}; }

  // Must stay declared before positions_, which is built from it and refers to it.
  Document document_;
  Positions positions_;
  Server server_;
  int nextId_ = 1;
  std::size_t requests_ = 0, places_ = 0;
  std::map<std::string, bool> renamed_;  // the functions renamed once already
  std::optional<Failure> failure_;
};

// Sends the request as serialized text and returns its result. Null stands for no answer, for an
// error and for a result that is null, so callers test for it before they read on. A result with
// an unsound range is recorded as a failure but still returned.
Json Check::ask(const std::string& method, Json params, const Position& at, bool mayRefuse) {
  Json request = {{"jsonrpc", "2.0"}, {"id", nextId_++}, {"method", method}, {"params", std::move(params)}};
  ++requests_;
  std::optional<Json> reply = server_.handle(serialize(request));
  if (!reply) {
    fail(at, method, "no answer");
    return nullptr;
  }
  if (reply->contains("error")) {
    if (!mayRefuse) fail(at, method, "an error: " + serialize((*reply)["error"]));
    return nullptr;
  }
  // On a Json that is not const, [] adds a missing member as null, so a reply without a result
  // reads as a null one.
  if (std::string found = positions_.unsound((*reply)["result"]); !found.empty()) fail(at, method, found);
  return (*reply)["result"];
}

void Check::tell(const std::string& method, Json params) {
  Json notification = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
  server_.handle(serialize(notification));
}

// The order is the protocol's: initialize has to succeed before the server heeds anything else,
// and didOpen has to come before any question about the script. A failure in the whole-document
// round skips the walk over positions, but shutdown and exit are sent all the same.
std::optional<Failure> Check::run() {
  Position start;
  // No compiles: the check asks the server's own answers.
  Json options = {{"compileOnSave", false}, {"compileWhileTyping", false}};
  ask("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", Json::object()},
                     {"initializationOptions", options}},
      start);
  tell("initialized", Json::object());
  // Sends document_'s own text, which asSent() has already put into UTF-8, so that offsets mean
  // the same on both sides.
  tell("textDocument/didOpen",
       {{"textDocument", {{"uri", kUri}, {"languageId", "trundlet"}, {"version", 1}, {"text", document_.text()}}}});
  wholeDocument();
  if (!failure_) everywhere();
  ask("shutdown", nullptr, start);
  tell("exit", nullptr);
  return failure_;
}

void Check::everywhere() {
  const LineIndex& lines = document_.lines();
  const std::string& text = document_.text();
  for (std::size_t line = 0; line < lines.protocolLines() && !failure_; ++line) {
    std::size_t end = lines.protocolLineEnd(text, line);
    // Each character's start on the line, and its end.
    for (std::size_t offset = lines.protocolLineStart(line); !failure_; ++offset) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character and are no place to ask at: "é", the
      // bytes C3 A9, gives one position. Testing the offset first leaves the line's end out of
      // this, so it is asked in any case.
      if (offset < end && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) continue;
      atPosition(lines.positionOf(text, offset, Encoding::utf16));
      ++places_;
      // Leaves only after the end was asked: a line of three ASCII characters gives four
      // positions, an empty line one.
      if (offset >= end) break;
    }
  }
}

// Puts every question that takes a position or a range to one place. The requests after a failed
// one still go out; everywhere() stops before the next place.
void Check::atPosition(const Position& at) {
  Json where = {{"line", at.line}, {"character", at.character}};
  Json params = {{"textDocument", document()}, {"position", where}};
  for (const char* method : {"textDocument/hover", "textDocument/definition", "textDocument/documentHighlight",
                             "textDocument/signatureHelp", "textDocument/completion"}) {
    ask(method, params, at);
  }
  Json references = params;
  references["context"] = {{"includeDeclaration", true}};
  ask("textDocument/references", references, at);
  // An empty range, starting and ending at the position.
  Json range = {{"start", where}, {"end", where}};
  Json actions = ask("textDocument/codeAction",
                     {{"textDocument", document()}, {"range", range}, {"context", {{"diagnostics", Json::array()}}}}, at);
  quickFixes(actions, at);
  ask("textDocument/semanticTokens/range", {{"textDocument", document()}, {"range", range}}, at);
  ask("textDocument/inlayHint", {{"textDocument", document()}, {"range", range}}, at);
  ask("textDocument/rangeFormatting", {{"textDocument", document()}, {"range", range}, {"options", Json::object()}}, at);
  rename(at);
}

// Each fix, made, leaves a script in which its report is one fewer on its line.
void Check::quickFixes(const Json& actions, const Position& at) {
  // Null, from a refused request or an empty result, leaves nothing to try.
  if (!actions.is_array()) return;
  for (const Json& action : actions) {
    // Each action is taken to carry the report it mends as the first of its diagnostics.
    const Json& report = action["diagnostics"][0];
    std::size_t offset = positions_.offsetOf(report["range"]["start"]);
    std::string message = report["message"];
    // Each fix is made on the unchanged script, not on top of the fix before it.
    Document fixed(applied(document_, action["edit"]["changes"][kUri]), 2);
    // Counted rather than looked for, since a line can hold the same report twice: from 2 to 1
    // passes, from 1 to 1 fails.
    if (reportsOn(fixed, offset, message) >= reportsOn(document_, offset, message)) {
      fail(at, "textDocument/codeAction", "\"" + action["title"].get<std::string>() + "\" leaves its report");
    }
  }
}

// Where a rename is offered, the renamed script translates to the
// original's C++ with the new name: once for each function.
void Check::rename(const Position& at) {
  Json params = {{"textDocument", document()}, {"position", {{"line", at.line}, {"character", at.character}}}};
  Json target = ask("textDocument/prepareRename", params, at);
  // Null means that no rename is offered here, which is no failure.
  if (target.is_null() || failure_) return;
  // The name is read from the document's own facts at the start of the offered range: the
  // definition's if the line has one, else the call's.
  std::optional<LineAt> spot = document_.lineAt(positions_.offsetOf(target["start"]), false);
  const auto& name = spot && spot->facts.definition ? spot->facts.definition : spot ? spot->facts.call : std::nullopt;
  if (!name) return fail(at, "textDocument/prepareRename", "a range on no function's name");
  // Looking the name up also enters it, so the size used below already counts this function: the
  // first one renamed becomes CHECKED_1, the second CHECKED_2.
  if (renamed_[name->name]) return;
  renamed_[name->name] = true;
  std::string fresh = "CHECKED_" + std::to_string(renamed_.size());
  params["newName"] = fresh;
  Json edit = ask("textDocument/rename", params, at);
  if (edit.is_null()) return;
  // Two ways have to meet: renaming in the script and then translating, and translating and then
  // renaming in the C++. A call that the edits missed, or a change too many, shows up as a
  // difference.
  std::string after = applied(document_, edit["changes"][kUri]);
  if (trundlet::translateBytes(after).cpp != renamedCpp(trundlet::translateBytes(document_.text()).cpp, name->name, fresh)) {
    fail(at, "textDocument/rename", "the renamed script translates to other C++ than the original with the new name");
  }
}

// Asks what concerns the script as a whole; failures are put at `start`, as they belong to no
// single place.
void Check::wholeDocument() {
  Position start;
  for (const char* method : {"textDocument/documentSymbol", "textDocument/foldingRange", "textDocument/diagnostic"}) {
    ask(method, {{"textDocument", document()}}, start);
  }
  semanticTokens(ask("textDocument/semanticTokens/full", {{"textDocument", document()}}, start));
  Json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", document_.lines().protocolLines()}, {"character", 0}}}};
  ask("textDocument/inlayHint", {{"textDocument", document()}, {"range", whole}}, start);
  Json formatted = ask("textDocument/formatting", {{"textDocument", document()}, {"options", Json::object()}}, start);
  // An empty list of edits is held to this too: it passes only if the formatter would leave the
  // text as it is.
  if (formatted.is_array() && applied(document_, formatted) != trundlet::reindent(document_.text()).text) {
    fail(start, "textDocument/formatting", "the edits give other text than the formatter");
  }
  ask("workspace/symbol", {{"query", ""}}, start);
}

// The packed tokens: five numbers each, in order, each on a line of the document.
void Check::semanticTokens(const Json& answer) {
  Position at;
  // Any answer that is no object becomes a null here and fails the array test below.
  const Json& data = answer.is_object() ? answer["data"] : Json();
  if (!data.is_array() || data.size() % 5 != 0) return fail(at, "textDocument/semanticTokens/full", "no tokens of five numbers");
  Position position;
  for (std::size_t i = 0; i < data.size(); i += 5) {
    std::size_t deltaLine = data[i], deltaStart = data[i + 1], length = data[i + 2];
    position = {position.line + deltaLine, deltaLine == 0 ? position.character + deltaStart : deltaStart};
    Json start = {{"line", position.line}, {"character", position.character}};
    Json end = {{"line", position.line}, {"character", position.character + length}};
    // Two deltas of 0 would start a token where the last one started; only the first may have
    // them, being the one at the very start of the document. The fourth and fifth numbers are not
    // looked at.
    if (length == 0 || !positions_.sound(start) || !positions_.sound(end) || (i > 0 && deltaLine == 0 && deltaStart == 0)) {
      return fail(position, "textDocument/semanticTokens/full", "a token out of the document or over another");
    }
  }
}

// "LINE:CHARACTER: METHOD: WHAT", counted from 1.
std::string described(const Failure& failure) {
  return std::to_string(failure.at.line + 1) + ':' + std::to_string(failure.at.character + 1) + ": " +
         failure.method + ": " + failure.what;
}

}  // namespace

std::string checkScript(const std::string& text, std::ostream& log) {
  // Check is given only the descriptor's number, so the owner has to be declared first and outlive
  // it. What is written there is discarded; the answers come back as return values.
  support::Descriptor sink(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  Check check(text, sink.get(), log);
  std::optional<Failure> failure = check.run();
  return failure ? described(*failure) : std::string();
}

bool checkFiles(const std::vector<std::string>& paths, std::ostream& out, std::ostream& errors) {
  support::Descriptor sink(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  // The sink is shared, but each script gets a new Check, and with it a new server and counts from
  // 0.
  for (const std::string& path : paths) {
    // "-" is standard input, named as every program of the toolchain names it.
    bool standardInput = path == "-";
    std::string name = standardInput ? std::string(support::kStandardInputName) : path;
    std::string text;
    support::Problem problem =
        standardInput ? support::readAll(STDIN_FILENO, text) : support::readFile(path, text);
    if (problem) {
      errors << support::errorLine("trundlet-lsp",
                                   support::explained("cannot read " + trundlet::quoted(name), problem));
      // A file that cannot be read ends the run like a failed check; the files before it have had
      // their lines on `out`.
      return false;
    }
    Check check(text, sink.get(), errors);
    if (std::optional<Failure> failure = check.run()) {
      errors << name << ':' << described(*failure) << '\n';
      return false;
    }
    out << name << ": " << check.requests() << " requests at " << check.places()
        << " positions, every answer sound\n";
  }
  // Also reached when `paths` is empty.
  return true;
}

}  // namespace trundlet_lsp
