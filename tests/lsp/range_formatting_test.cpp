// Range formatting over random documents and ranges: the edits stay on the
// lines that the range touches, and applying them gives those lines as
// trundlet-format gives them and every other line as it was. The documents
// mix line feeds, CR LF, lone carriage returns (a line end to the protocol,
// none to the translator), a last line without a line feed, tabs and
// spaces before and inside lines, and characters of two, three and four
// UTF-8 bytes; positions count in UTF-16 and in UTF-8, and go past the ends
// of lines and of the document. The lines and positions here are counted by
// this test's own reading of the protocol, not the server's.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

#include "documents.h"
#include "formatting.h"
#include "protocol.h"

namespace trundlet_lsp {
namespace {

// The protocol's lines of `text`: each line's bytes without its line end,
// and the line end ("\n", "\r\n", "\r", or none for the last).
struct ProtocolLine {
  std::string content, end;
};

std::vector<ProtocolLine> protocolLines(const std::string& text) {
  std::vector<ProtocolLine> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') {
      lines.back().content += text[i];
      continue;
    }
    bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    lines.back().end = crlf ? "\r\n" : std::string(1, text[i]);
    i += crlf;
    lines.emplace_back();
  }
  return lines;
}

// The byte in `line` at `character` code units (its end when past it).
std::size_t byteAt(const std::string& line, std::size_t character, Encoding encoding) {
  std::size_t at = 0;
  for (std::size_t units = 0; at < line.size();) {
    unsigned char lead = static_cast<unsigned char>(line[at]);
    std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += encoding == Encoding::utf8 ? bytes : bytes == 4 ? 2 : 1;
    if (units > character) break;
    at += bytes;
  }
  return at;
}

// `lines` with `edits` applied, from the last to the first. Each edit must
// lie on one line, as re-indenting never moves a line end.
std::vector<ProtocolLine> applied(std::vector<ProtocolLine> lines, const Json& edits,
                                  Encoding encoding) {
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    const Json& range = (*edit)["range"];
    std::size_t line = range["start"]["line"];
    EXPECT_EQ(range["end"]["line"], line) << "an edit across a line end";
    std::string& content = lines.at(line).content;
    std::size_t from = byteAt(content, range["start"]["character"], encoding);
    std::size_t to = byteAt(content, range["end"]["character"], encoding);
    content.replace(from, to - from, (*edit)["newText"].get<std::string>());
  }
  return lines;
}

// A random line: tabs or spaces first, then a statement that opens, closes
// or continues a block, now and then with a tab, a lone carriage return or
// a character of several bytes inside it.
std::string randomLine(std::mt19937& random) {
  static const std::vector<std::string> statements = {"IF a=1",
                                                      "WHILE b",
                                                      "ELSEIF c",
                                                      "ELSE",
                                                      "ENDIF",
                                                      "ENDWHILE",
                                                      "ENDELSEIF",
                                                      "ENDELSE",
                                                      "[int]F_A [int]x",
                                                      "ENDDEF",
                                                      "ENTRY",
                                                      "F_NL",
                                                      "$ \xc3\xa9t\xc3\xa9",
                                                      "F_PRINT \xe2\x82\xac@x",
                                                      "[int]\xf0\x9f\x98\x80 -> y",
                                                      "",
                                                      "bad"};
  static const std::vector<std::string> inside = {
      "", "", "", "\t", "\r", "\r\t\tF_NL", "\xe2\x82\xac"};
  std::string line(random() % 4, random() % 3 == 0 ? ' ' : '\t');
  line += statements[random() % statements.size()];
  std::string extra = inside[random() % inside.size()];
  line.insert(random() % (line.size() + 1), extra);
  return line;
}

std::string randomDocument(std::mt19937& random) {
  static const std::vector<std::string> ends = {"\n", "\n", "\n", "\r\n", "\r"};
  std::string text;
  for (std::size_t lines = random() % 12; lines > 0; --lines) {
    text += randomLine(random) + ends[random() % ends.size()];
  }
  if (random() % 2 == 0) text += randomLine(random);  // a last line without a line end
  return text;
}

TEST(RangeFormatting, EditsOnlyTheLinesOfTheRangeAsTrundletFormatDoes) {
  std::mt19937 random(10);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = randomDocument(random);
    const std::vector<ProtocolLine> lines = protocolLines(text),
                                    formatted = protocolLines(trundlet::reindent(text).text);
    ASSERT_EQ(formatted.size(), lines.size()) << "re-indenting moved a line end";
    Range range;
    range.start = {random() % (lines.size() + 2), random() % 10};
    range.end = {range.start.line + random() % 4, random() % 3 == 0 ? 0 : random() % 10};
    if (range.end.line == range.start.line)
      range.end.character = std::max(range.end.character, range.start.character);
    // The lines the range touches: not one that it ends at the start of,
    // none past the document's end.
    std::size_t first = range.start.line, last = range.end.line;
    if (last > first && range.end.character == 0) --last;
    last = std::min(last, lines.size() - 1);
    for (Encoding encoding : {Encoding::utf16, Encoding::utf8}) {
      SCOPED_TRACE(testing::Message()
                   << "round " << round << ", lines " << range.start.line << ":"
                   << range.start.character << " to " << range.end.line << ":"
                   << range.end.character << (encoding == Encoding::utf8 ? " in UTF-8" : "")
                   << ", text " << testing::PrintToString(text));
      Document document(text, 1);
      std::optional<ByteRange> bytes = linesTouched(document, range);
      Json edits =
          bytes ? editsJson(document, formatLines(document, bytes->from, bytes->to), encoding)
                  : Json::array();
      for (const Json& edit : edits) {
        EXPECT_GE(edit["range"]["start"]["line"], first);
        EXPECT_LE(edit["range"]["end"]["line"], last);
      }
      std::vector<ProtocolLine> result = applied(lines, edits, encoding);
      for (std::size_t line = 0; line < lines.size(); ++line) {
        bool touched = line >= first && line <= last;
        EXPECT_EQ(result[line].content, touched ? formatted[line].content : lines[line].content)
            << "line " << line << (touched ? ", in the range" : ", outside the range");
      }
    }
  }
}

}  // namespace
}  // namespace trundlet_lsp
