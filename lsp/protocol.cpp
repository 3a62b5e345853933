// Positions counted in the agreed encoding, and the protocol's objects.
#include "protocol.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace trundlet_lsp {
namespace {

// The protocol numbers symbol kinds and completion item kinds in separate lists, so a function is
// 12 in one and 3 in the other; the constants are not interchangeable.
constexpr int kFunctionSymbol = 12;
constexpr int kFunctionItem = 3, kKeywordItem = 14;

Json positionJson(const Position& position) {
  Json json = Json::object();
  json["line"] = position.line;
  json["character"] = position.character;
  return json;
}

Json rangeJson(const Position& start, const Position& end) {
  Json json = Json::object();
  json["start"] = positionJson(start);
  json["end"] = positionJson(end);
  return json;
}

// A missing member makes at() throw and a member that is not a number makes get() throw, so a
// malformed position ends in an exception and not in a position of 0:0.
Position positionFrom(const Json& json) {
  return {json.at("line").get<std::size_t>(), json.at("character").get<std::size_t>()};
}

int severityNumber(Severity severity) {
  switch (severity) {
    case Severity::error:
      return 1;
    case Severity::warning:
      return 2;
    case Severity::note:
      return 3;
  }
  return 3;
}

// The writing of a message without a JSON value for each part: the text
// between the values is the code's, the values are escaped by nlohmann-json's
// own serializer, writing straight into the text, and the numbers written
// as that serializer writes them, in decimal. One string value is reused for
// every string, so that a string costs no allocation of its own.
class MessageText {
 public:
  // The adapter keeps a reference to text_, not to its buffer, so the text may grow or be reserved
  // afterwards. With the replace handler, bytes that are not valid UTF-8 become the replacement
  // character; the default handler would throw on them.
  explicit MessageText(std::size_t reserve)
      : serializer_(nlohmann::detail::output_adapter<char, std::string>(text_), ' ',
                    Json::error_handler_t::replace) {
    text_.reserve(reserve);
  }

  // Appended as it is, without escaping: only text that is already JSON may come this way.
  MessageText& operator<<(std::string_view fixed) {
    text_ += fixed;
    return *this;
  }
  MessageText& string(std::string_view value) {
    scratch_.get_ref<std::string&>().assign(value);
    serializer_.dump(scratch_, false, false, 0);
    return *this;
  }
  template <typename Integer>
  MessageText& number(Integer value) {
    // A 64-bit integer takes at most 20 characters, its sign included, so to_chars has room and
    // its error code needs no check.
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }
  // Moves the text out, so it is the last call on an object: the serializer goes on referring to
  // text_.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;  // before the serializer, which writes into it
  nlohmann::detail::serializer<Json> serializer_;
  // Must hold a string from the start: string() takes a std::string reference out of it, which
  // throws on a value of another type.
  Json scratch_ = std::string();
};

// The bytes of a diagnostic besides its strings' own, with numbers of up to
// seven digits.
constexpr std::size_t kDiagnosticText = 140;

// One diagnostic as diagnosticsJson() builds it and serialize() writes it:
// its members in the order of their names.
void writeDiagnostic(MessageText& out, const Diagnostic& diagnostic, const Position& start,
                     const Position& end) {
  // A change of member here has to be made in diagnosticsJson() too, and the reverse, or the two
  // forms of a diagnostic drift apart. Sorting puts "end" before "start" and "character" before
  // "line".
  out << R"({"message":)";
  out.string(diagnostic.message) << R"(,"range":{"end":{"character":)";
  out.number(end.character) << R"(,"line":)";
  out.number(end.line) << R"(},"start":{"character":)";
  out.number(start.character) << R"(,"line":)";
  out.number(start.line) << R"(}},"severity":)";
  out.number(severityNumber(diagnostic.severity)) << R"(,"source":)";
  out.string(diagnostic.source) << "}";
}

}  // namespace

Range rangeFrom(const Json& json) {
  return {positionFrom(json.at("start")), positionFrom(json.at("end"))};
}

std::optional<std::size_t> offsetFrom(const Document& document, const Json& json,
                                      Encoding encoding) {
  Position position = positionFrom(json);
  // Must come before offsetOf, which would turn such a line into the end of the text. A character
  // past its line's end is still clamped to that end.
  if (position.line >= document.lines().protocolLines()) return std::nullopt;
  return document.lines().offsetOf(document.text(), position, encoding);
}

ByteRange bytesOf(const Document& document, const Range& range, Encoding encoding) {
  const LineIndex& lines = document.lines();
  return {lines.offsetOf(document.text(), range.start, encoding),
          lines.offsetOf(document.text(), range.end, encoding)};
}

std::optional<ByteRange> linesTouched(const Document& document, const Range& range) {
  const LineIndex& lines = document.lines();
  std::size_t first = range.start.line;
  std::size_t last = std::min(range.end.line, lines.protocolLines() - 1);
  if (last == range.end.line && last > first && range.end.character == 0) --last;
  // Reached when the range starts past the last line or ends on a line before its start.
  if (first > last) return std::nullopt;
  return ByteRange{lines.protocolLineStart(first), lines.protocolLineStart(last)};
}

void applyChange(Document& document, const Json& change, Encoding encoding) {
  const std::string& text = change.at("text").get_ref<const std::string&>();
  auto range = change.find("range");
  // A range that is absent or null means the whole text.
  if (range == change.end() || !range->is_object()) return document.replaceAll(text);
  // The range is counted in the document as it stands now, so several entries of one notification
  // must be applied in their order, each to the result of the one before.
  ByteRange bytes = bytesOf(document, rangeFrom(*range), encoding);
  document.replace(bytes.from, bytes.to, text);
}

Json rangeJson(const Document& document, ByteRange range, Encoding encoding) {
  const LineIndex& lines = document.lines();
  // Each end is counted from the start of its line. That does for scattered ranges; where many may
  // share a line, the callers use a PositionCursor instead.
  return rangeJson(lines.positionOf(document.text(), range.from, encoding),
                   lines.positionOf(document.text(), range.to, encoding));
}

Json locationJson(const std::string& uri, const Document& document, ByteRange range,
                  Encoding encoding) {
  Json json = Json::object();
  json["uri"] = uri;
  json["range"] = rangeJson(document, range, encoding);
  return json;
}

Json diagnosticsJson(const Document& document, std::vector<Diagnostic> diagnostics,
                     Encoding encoding) {
  // Starts and ends each come in order along a line, but for the end of a
  // whole line before the ends within it: a cursor each keeps a long line
  // full of diagnostics to a walk or two along it.
  PositionCursor starts(document.lines(), document.text(), encoding);
  PositionCursor ends(document.lines(), document.text(), encoding);
  Json out = Json::array();
  for (Diagnostic& diagnostic : diagnostics) {
    Json json = Json::object();
    // The two calls may run in either order, as arguments do; with a cursor each, neither disturbs
    // the other's count.
    json["range"] =
        rangeJson(starts.positionOf(diagnostic.range.from), ends.positionOf(diagnostic.range.to));
    json["severity"] = severityNumber(diagnostic.severity);
    json["source"] = diagnostic.source;
    // The vector was taken by value, so emptying its messages leaves the caller's diagnostics
    // whole.
    json["message"] = std::move(diagnostic.message);
    out.push_back(std::move(json));
  }
  return out;
}

std::string diagnosticsNotification(const std::string& uri, const Document& document,
                                    const std::vector<const std::vector<Diagnostic>*>& lists,
                                    Encoding encoding) {
  // What the message takes unless its strings need escaping or its numbers
  // are long, so that the text of megabytes seldom grows, and never doubles.
  std::size_t size = 256 + uri.size();
  for (const std::vector<Diagnostic>* list : lists) {
    for (const Diagnostic& diagnostic : *list) {
      // The fixed text is 104 bytes; four quotes, the severity's digit, a comma and four numbers
      // of seven digits bring it to 138, just within kDiagnosticText.
      size += kDiagnosticText + diagnostic.message.size() + diagnostic.source.size();
    }
  }
  MessageText out(size);
  out << R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[)";
  // Kept outside the loop over the lists, so that they join into one array: the comma comes before
  // every diagnostic but the first, and an empty list leaves no stray one.
  const char* separator = "";
  for (const std::vector<Diagnostic>* list : lists) {
    // As in diagnosticsJson: a cursor each for the starts and the ends.
    PositionCursor starts(document.lines(), document.text(), encoding);
    PositionCursor ends(document.lines(), document.text(), encoding);
    for (const Diagnostic& diagnostic : *list) {
      out << separator;
      separator = ",";
      writeDiagnostic(out, diagnostic, starts.positionOf(diagnostic.range.from),
                      ends.positionOf(diagnostic.range.to));
    }
  }
  out << R"(],"uri":)";
  out.string(uri) << R"(,"version":)";
  out.number(document.version()) << "}}";
  return out.take();
}

Json editsJson(const Document& document, const std::vector<TextEdit>& edits, Encoding encoding) {
  Json out = Json::array();
  for (const TextEdit& edit : edits) {
    Json json = Json::object();
    json["range"] = rangeJson(document, edit.range, encoding);
    json["newText"] = edit.text;
    out.push_back(std::move(json));
  }
  return out;
}

Json symbolsJson(const Document& document, const std::vector<Symbol>& symbols, Encoding encoding) {
  Json out = Json::array();
  for (const Symbol& symbol : symbols) {
    // Each inner list is a pair that starts with a string, which is how nlohmann-json tells an
    // object from an array; one entry of another shape would turn the whole symbol into an array.
    out.push_back({{"name", symbol.name},
                   {"detail", symbol.detail},
                   {"kind", kFunctionSymbol},
                   {"range", rangeJson(document, symbol.range, encoding)},
                   {"selectionRange", rangeJson(document, symbol.selection, encoding)}});
  }
  return out;
}

Json hoverJson(const Document& document, const Hover& hover, Encoding encoding) {
  return {{"contents", {{"kind", "markdown"}, {"value", hover.markdown}}},
          {"range", rangeJson(document, hover.range, encoding)}};
}

Json completionJson(const std::vector<CompletionItem>& items) {
  Json out = Json::array();
  for (const CompletionItem& item : items) {
    int kind = item.kind == CompletionItem::Kind::keyword ? kKeywordItem : kFunctionItem;
    out.push_back({{"label", item.label},
                   {"kind", kind},
                   {"detail", item.detail},
                   {"insertText", item.insert}});
  }
  return out;
}

Json quickFixesJson(const std::string& uri, const Document& document,
                    const std::vector<QuickFix>& fixes, Encoding encoding) {
  Json out = Json::array();
  for (const QuickFix& fix : fixes) {
    Json action = Json::object();
    action["title"] = fix.title;
    action["kind"] = "quickfix";
    // The braces make a list of one holding a copy, so the message that diagnosticsJson() moves
    // away is not the one in `fix`.
    action["diagnostics"] = diagnosticsJson(document, {fix.fixes}, encoding);
    // Indexing a null value with a key makes it an object, so the chain creates "edit" and
    // "changes" on the way to the edits of `uri`.
    action["edit"]["changes"][uri] = editsJson(document, fix.edits, encoding);
    out.push_back(std::move(action));
  }
  return out;
}

Json signatureJson(const Signature& signature) {
  Json parameters = Json::array();
  // The double braces give an object of one pair; single ones would give the array ["label",
  // parameter].
  for (const std::string& parameter : signature.parameters) parameters.push_back({{"label", parameter}});
  Json one = Json::object();
  one["label"] = signature.label;
  one["parameters"] = std::move(parameters);
  Json json = Json::object();
  json["signatures"] = Json::array({std::move(one)});
  json["activeSignature"] = 0;
  json["activeParameter"] = signature.active;
  return json;
}

Json inlayHintsJson(const Document& document, const std::vector<InlayHint>& hints,
                    Encoding encoding) {
  constexpr int kParameterHint = 2;
  Json out = Json::array();
  // One cursor is enough, as a hint has a single position. Hints out of order still come out
  // right, at the cost of counting their line again.
  PositionCursor cursor(document.lines(), document.text(), encoding);
  for (const InlayHint& hint : hints) {
    Json json = Json::object();
    json["position"] = positionJson(cursor.positionOf(hint.at));
    json["label"] = hint.label;
    json["kind"] = kParameterHint;
    json["paddingRight"] = true;
    out.push_back(std::move(json));
  }
  return out;
}

Json foldingJson(const Document& document, const std::vector<Fold>& folds, Encoding encoding) {
  const LineIndex& lines = document.lines();
  Json out = Json::array();
  for (const Fold& fold : folds) {
    Json json = Json::object();
    json["startLine"] = lines.positionOf(document.text(), lines.scriptLineStart(fold.first), encoding).line;
    json["endLine"] = lines.positionOf(document.text(), lines.scriptLineStart(fold.last), encoding).line;
    out.push_back(std::move(json));
  }
  return out;
}

Json semanticTokensJson(const Document& document, const std::vector<Token>& tokens,
                        Encoding encoding) {
  const LineIndex& lines = document.lines();
  PositionCursor cursor(lines, document.text(), encoding);
  // The array is made at its size: grown an element at a time it costs
  // more than finding the tokens.
  Json json = Json::object();
  Json& packed = json["data"] = Json::array();
  Json::array_t& data = packed.get_ref<Json::array_t&>();
  // Five numbers for each token is the most that can be needed, as some tokens are skipped below.
  data.reserve(tokens.size() * 5);
  // Starts at 0:0, so the first token's numbers are its own line and character.
  Position previous;
  for (const Token& token : tokens) {
    Position start = cursor.positionOf(token.range.from);
    // A token that a lone carriage return cuts ends with the protocol's line.
    std::size_t lineEnd = lines.protocolLineEnd(document.text(), start.line);
    Position end = cursor.positionOf(std::min(token.range.to, lineEnd));
    // Nothing is left of a token that is empty or starts at its line's end. `previous` stays put,
    // so the next token is counted from the last one written.
    if (end.line != start.line || end.character <= start.character) continue;
    bool sameLine = start.line == previous.line;
    // Tokens at 3:4 and 3:12, then 5:1, give the pairs 3,4 and 0,8 and 2,1: the character is
    // relative only on the same line. The tokens must come in ascending order, since these
    // unsigned differences would wrap.
    data.emplace_back(start.line - previous.line);
    data.emplace_back(sameLine ? start.character - previous.character : start.character);
    data.emplace_back(end.character - start.character);
    // The enumerator's value itself is sent, as an index into the list of types the client was
    // told, so reordering the enumerators changes what the client shows.
    data.emplace_back(static_cast<std::size_t>(token.type));
    data.emplace_back(token.declaration ? 1 : 0);
    previous = start;
  }
  return json;
}

Json highlightsJson(const Document& document, const std::vector<std::pair<ByteRange, bool>>& found,
                    Encoding encoding) {
  constexpr int kRead = 2, kWrite = 3;
  Json out = Json::array();
  for (const auto& [range, defines] : found) {
    Json json = Json::object();
    json["range"] = rangeJson(document, range, encoding);
    json["kind"] = defines ? kWrite : kRead;
    out.push_back(std::move(json));
  }
  return out;
}

Json workspaceSymbolsJson(const std::vector<FileSymbols>& files, Encoding encoding) {
  Json out = Json::array();
  for (const FileSymbols& file : files) {
    for (const Symbol& symbol : file.symbols) {
      Json json = Json::object();
      json["name"] = symbol.name;
      json["kind"] = kFunctionSymbol;
      // The place is the symbol's selection, which symbolsJson() sends as selectionRange, counted
      // in the file's own document; that pointer must not be null.
      json["location"] = locationJson(file.uri, *file.document, symbol.selection, encoding);
      out.push_back(std::move(json));
    }
  }
  return out;
}

}  // namespace trundlet_lsp
