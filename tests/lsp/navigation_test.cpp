// Definition and references on random scripts, held against the calls the
// translation itself writes: names that are prefixes of others, "F_" after
// an escape ("@A", "@_", "@@"), inside values, as arguments, in conditions
// and targets. The truth is found by renaming: an "F_" is a call when the
// C++ of its line, with the name's bytes renamed, calls the new name.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

#include "documents.h"
#include "navigation.h"
#include "protocol.h"

namespace trundlet_lsp {
namespace {

const std::vector<std::string> kNames = {"X", "XY", "XYZ", "AB", "A"};

// A call site or a header's name, in the file's line, tabs included.
struct Site {
  std::size_t line;   // counted from 0, as the protocol counts
  std::size_t begin;  // the call's "F_" or the header's name
  std::size_t end;    // just past the name
  std::string name;
  bool defines;
};

std::string randomLine(std::mt19937& random) {
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  const std::string name = pick(kNames), other = pick(kNames);
  const std::string before = pick({"", "@A", "@_", "@@", "@@@A", "a@_ ", "1+", "x"});
  const std::vector<std::string> shapes = {
      "F_" + name + " a " + before + "F_" + other,  // a call statement, a call in its arguments
      "[int]" + before + "F_" + name + " 1 -> y",   // a call expression, perhaps after an escape
      before + "F_" + name + " -> z",               // a plain assignment's value
      "[int]F_" + name + " a " + before + "F_" + other + " -> r",
      "IF " + before + "F_" + name + "=1",  // a condition writes no call
      "WHILE F_" + name,
      "x -> " + before + "F_" + name,  // nor a target
      "F_PRINT " + before + "F_" + name,
      "[string]\"" + before + "F_" + name + "\" -> s",
      "TOSS F_" + name,
  };
  std::string tabs(std::uniform_int_distribution<std::size_t>(0, 2)(random), '\t');
  return tabs + pick(shapes);
}

std::string randomScript(std::mt19937& random) {
  std::string script;
  for (const std::string& name : kNames) {
    script += "[int]F_" + name + " [int]a\n";
    for (int i = std::uniform_int_distribution<int>(0, 2)(random); i > 0; --i) {
      script += randomLine(random) + "\n";
    }
    script += "ENDDEF\n";
  }
  script += "ENTRY\n";
  for (int i = 0; i < 20; ++i) script += randomLine(random) + "\n";
  return script;
}

// Whether the C++ of `text` (a statement line without tabs) calls the
// function whose "F_" is at `at`: renamed to "Q...", the C++ holds "Q...(".
bool callsAt(const std::string& text, std::size_t at) {
  std::size_t end = std::min(text.find(' ', at + 2), text.size());
  std::string renamed = text;
  std::fill(renamed.begin() + static_cast<std::ptrdiff_t>(at) + 2,
            renamed.begin() + static_cast<std::ptrdiff_t>(end), 'Q');
  std::ostringstream silent;
  return trundlet::createLine(renamed, silent).find(std::string(end - at - 2, 'Q') + "(") !=
         std::string::npos;
}

// Every definition and call in `script`, found without the facts.
std::vector<Site> truth(const std::string& script) {
  trundlet::Outline outline = trundlet::outline(script);
  std::vector<Site> sites;
  std::istringstream lines(script);
  std::string line;
  for (std::size_t number = 0; std::getline(lines, line); ++number) {
    std::size_t tabs = line.find_first_not_of('\t');
    std::string text = line.substr(tabs);  // the generator indents with leading tabs only
    trundlet::LineKind kind = outline.kinds[number];
    if (kind == trundlet::LineKind::header) {
      std::size_t name = text.find("F_") + 2;
      std::size_t end = text.find(' ');
      sites.push_back({number, tabs + name, tabs + end, text.substr(name, end - name), true});
    }
    if (kind != trundlet::LineKind::call && kind != trundlet::LineKind::assignment) continue;
    for (std::size_t at = text.find("F_"); at != std::string::npos; at = text.find("F_", at + 1)) {
      if (!callsAt(text, at)) continue;
      std::size_t end = std::min(text.find(' ', at + 2), text.size());
      sites.push_back({number, tabs + at, tabs + end, text.substr(at + 2, end - at - 2), false});
    }
  }
  return sites;
}

Json locationOf(const std::string& uri, const Site& site) {
  return {{"uri", uri},
          {"range",
           {{"start", {{"line", site.line}, {"character", site.begin}}},
            {"end", {{"line", site.line}, {"character", site.end}}}}}};
}

// The server's answers for a cursor at `position`, as the protocol has them.
std::size_t offsetAt(const Document& document, Position position) {
  return document.lines().offsetOf(document.text(), position, Encoding::utf16);
}

Json definitionAt(const std::string& uri, const Document& document, Position position) {
  std::optional<ByteRange> found = definition(document, offsetAt(document, position));
  return found ? locationJson(uri, document, *found, Encoding::utf16) : Json(nullptr);
}

Json referencesAt(const std::string& uri, const Document& document, Position position) {
  Json found = Json::array();
  for (ByteRange call : references(document, offsetAt(document, position), false)) {
    found.push_back(locationJson(uri, document, call, Encoding::utf16));
  }
  return found;
}

TEST(Navigation, DefinitionAndReferencesFollowTheTranslationsCalls) {
  const std::string uri = "file:///random.trd";
  std::mt19937 random(23);
  std::size_t answers = 0, wrong = 0;
  for (int round = 0; round < 150; ++round) {
    std::string script = randomScript(random);
    Document document(script, 1);
    std::vector<Site> sites = truth(script);
    for (const Site& at : sites) {
      // The expected answers for a cursor on this site: the header of its
      // name, and every call of it.
      Json definitionOf = nullptr, calls = Json::array();
      for (const Site& site : sites) {
        if (site.name != at.name) continue;
        if (site.defines && definitionOf.is_null()) definitionOf = locationOf(uri, site);
        if (!site.defines) calls.push_back(locationOf(uri, site));
      }
      for (std::size_t character : {at.begin, at.end}) {
        Position position{at.line, character};
        Json found = definitionAt(uri, document, position);
        Json referenced = referencesAt(uri, document, position);
        answers += 2;
        wrong += static_cast<std::size_t>(found != definitionOf) +
                 static_cast<std::size_t>(referenced != calls);
        EXPECT_EQ(found, definitionOf) << script << "\nat " << at.line << ":" << character;
        EXPECT_EQ(referenced, calls) << script << "\nat " << at.line << ":" << character;
        if (wrong > 0) return;
      }
    }
    // An "F_" that is no call leads nowhere.
    std::istringstream lines(script);
    std::string line;
    for (std::size_t number = 0; std::getline(lines, line); ++number) {
      for (std::size_t at = line.find("F_"); at != std::string::npos;
           at = line.find("F_", at + 1)) {
        bool site = false;
        for (const Site& known : sites) {
          site = site || (known.line == number && known.begin <= at + 2 && at <= known.end);
        }
        if (site) continue;
        Json found = definitionAt(uri, document, {number, at});
        ++answers;
        wrong += static_cast<std::size_t>(!found.is_null());
        EXPECT_TRUE(found.is_null()) << script << "\nat " << number << ":" << at;
        if (wrong > 0) return;
      }
    }
  }
  EXPECT_GT(answers, 2000u);
}

}  // namespace
}  // namespace trundlet_lsp
