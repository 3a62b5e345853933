// The protocol's JSON at the server's edge, both ways: positions and ranges
// read into byte offsets of a document, and the features' answers written
// with positions in the encoding agreed at initialize. Objects are built
// member by member: a nested initializer list copies each level again, and
// a large document has tens of thousands of ranges in one message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calls.h"
#include "code_actions.h"
#include "folding.h"
#include "completion.h"
#include "diagnostics.h"
#include "documents.h"
#include "formatting.h"
#include "hover.h"
#include "rpc.h"
#include "semantic_tokens.h"
#include "symbols.h"
#include "workspace_symbols.h"

namespace trundlet_lsp {

// ---- Read from the client ------------------------------------------------

// {start, end} of {line, character} read from `json`; a JSON exception when
// it is not one.
Range rangeFrom(const Json& json);

// The byte offset in `document` of the position `json`; none when its line
// is past the document's last.
std::optional<std::size_t> offsetFrom(const Document& document, const Json& json,
                                      Encoding encoding);

// The bytes of `range` in `document`, its positions clamped as offsetOf does.
ByteRange bytesOf(const Document& document, const Range& range, Encoding encoding);

// The bytes from the start of the first line that `range` touches to the
// start of its last, for re-indenting those lines: a line that the range
// ends at the start of is left out, and a range past the text's end ends at
// its last line; none when it touches no line.
std::optional<ByteRange> linesTouched(const Document& document, const Range& range);

// Applies one entry of didChange's contentChanges: its text in place of its
// range, or of the whole text when it has none.
void applyChange(Document& document, const Json& change, Encoding encoding);

// ---- Written to the client -----------------------------------------------

Json rangeJson(const Document& document, ByteRange range, Encoding encoding);

// A Location: `range` in `document`, at `uri`.
Json locationJson(const std::string& uri, const Document& document, ByteRange range,
                  Encoding encoding);

// The diagnostics, in the order given, their positions counted on along
// each line once; their messages are moved into the JSON.
Json diagnosticsJson(const Document& document, std::vector<Diagnostic> diagnostics,
                     Encoding encoding);

// The body of the publishDiagnostics notification of `document` at `uri`,
// with its version and the diagnostics of each of `lists` in order: the
// bytes that serialize() writes for that message built of JSON values, as
// diagnosticsJson() builds them, written without a value for each (a large
// document has tens of thousands). The structure is fixed here; every
// string is escaped by nlohmann-json.
std::string diagnosticsNotification(const std::string& uri, const Document& document,
                                    const std::vector<const std::vector<Diagnostic>*>& lists,
                                    Encoding encoding);

Json editsJson(const Document& document, const std::vector<TextEdit>& edits, Encoding encoding);

Json symbolsJson(const Document& document, const std::vector<Symbol>& symbols, Encoding encoding);

Json hoverJson(const Document& document, const Hover& hover, Encoding encoding);

Json completionJson(const std::vector<CompletionItem>& items);

Json signatureJson(const Signature& signature);

Json inlayHintsJson(const Document& document, const std::vector<InlayHint>& hints,
                    Encoding encoding);

// Ranges of whole lines, in the protocol's lines.
Json foldingJson(const Document& document, const std::vector<Fold>& folds, Encoding encoding);

// The tokens as the protocol packs them: five numbers each, each position
// counted on from the token before.
Json semanticTokensJson(const Document& document, const std::vector<Token>& tokens,
                        Encoding encoding);

// DocumentHighlights: a header's name written, a call's read.
Json highlightsJson(const Document& document, const std::vector<std::pair<ByteRange, bool>>& found,
                    Encoding encoding);

// SymbolInformation for each function of each file.
Json workspaceSymbolsJson(const std::vector<FileSymbols>& files, Encoding encoding);

// Code actions of kind quickfix, each with the diagnostic it removes and
// its edits to the document at `uri`.
Json quickFixesJson(const std::string& uri, const Document& document,
                    const std::vector<QuickFix>& fixes, Encoding encoding);

}  // namespace trundlet_lsp
