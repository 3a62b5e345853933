// Reading a command line by the convention, and answering help, version
// and wrong usage.
#include "arguments.h"

#include <unistd.h>

#include "problem.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace support {
namespace {

// The options that every program has, numbered apart from the programs' own.
constexpr int kHelp = -1;
constexpr int kVersion = -2;
const OptionRule kEveryProgram[] = {{kHelp, "help", 'h'}, {kVersion, "version"}};

class Reader {
 public:
  Reader(int argc, const char* const* argv, const std::vector<OptionRule>& rules)
      : argc_(argc), argv_(argv), rules_(rules) {}

  Arguments read(OptionsStand stand);

 private:
  const OptionRule* find(std::string_view name, char letter) const;
  bool longOption(std::string_view word);
  bool letters(std::string_view word);
  bool given(const OptionRule& rule, std::string value, bool hasValue);
  bool wrong(std::string error);
  // The next word, as an option's value; false when there is none.
  bool nextWord(std::string& value);

  int argc_;
  const char* const* argv_;
  const std::vector<OptionRule>& rules_;
  int at_ = 1;
  Arguments arguments_;
};

Arguments Reader::read(OptionsStand stand) {
  bool ended = false;
  for (; at_ < argc_; ++at_) {
    std::string_view word = argv_[at_];
    if (ended || word.size() < 2 || word[0] != '-') {
      arguments_.operands.emplace_back(word);  // "-" among them
      ended = ended || stand == OptionsStand::beforeOperand;
    } else if (word == "--") {
      ended = true;
    } else if (!(word[1] == '-' ? longOption(word) : letters(word))) {
      return arguments_;
    }
  }
  return arguments_;
}

// The option named `name` (without dashes) or, when `name` is empty, by
// `letter`; null when there is none.
const OptionRule* Reader::find(std::string_view name, char letter) const {
  auto matches = [&](const OptionRule& rule) {
    return name.empty() ? rule.letter != 0 && rule.letter == letter : rule.name == name;
  };
  for (const OptionRule& rule : kEveryProgram) {
    if (matches(rule)) return &rule;
  }
  for (const OptionRule& rule : rules_) {
    if (matches(rule)) return &rule;
  }
  return nullptr;
}

// "--name", "--name=VALUE" or "--name VALUE"; false when it settles the command line.
bool Reader::longOption(std::string_view word) {
  std::size_t equals = word.find('=');
  std::string_view name = word.substr(2, equals == std::string_view::npos ? equals : equals - 2);
  const OptionRule* rule = name.empty() ? nullptr : find(name, 0);
  if (rule == nullptr) return wrong("unrecognized option '" + std::string(word) + "'");
  std::string option = "option '--" + std::string(name) + "'";
  if (equals != std::string_view::npos) {
    if (rule->takes == Takes::nothing) return wrong(option + " doesn't allow an argument");
    return given(*rule, std::string(word.substr(equals + 1)), true);
  }
  std::string value;
  if (rule->takes == Takes::value && !nextWord(value)) {
    return wrong(option + " requires an argument");
  }
  return given(*rule, value, rule->takes == Takes::value);
}

// "-abc", one option a letter; a letter that takes a value takes the rest
// of the word, or else the next word. False when it settles the command line.
bool Reader::letters(std::string_view word) {
  for (std::size_t i = 1; i < word.size(); ++i) {
    const OptionRule* rule = find({}, word[i]);
    std::string quoted = std::string(" -- '") + word[i] + "'";
    if (rule == nullptr) return wrong("invalid option" + quoted);
    if (rule->takes != Takes::value) {
      if (!given(*rule, {}, false)) return false;
      continue;
    }
    std::string value(word.substr(i + 1));
    if (value.empty() && !nextWord(value)) return wrong("option requires an argument" + quoted);
    return given(*rule, value, true);
  }
  return true;
}

bool Reader::given(const OptionRule& rule, std::string value, bool hasValue) {
  if (rule.id == kHelp || rule.id == kVersion) {
    arguments_.asked = rule.id == kHelp ? Asked::help : Asked::version;
    return false;
  }
  arguments_.options.push_back({rule.id, std::move(value), hasValue});
  return true;
}

bool Reader::wrong(std::string error) {
  arguments_.asked = Asked::wrongUsage;
  arguments_.error = std::move(error);
  return false;
}

bool Reader::nextWord(std::string& value) {
  if (at_ + 1 >= argc_) return false;
  value = argv_[++at_];
  return true;
}

// `text` on standard output: 0, or 1 after an error line.
int show(std::string_view program, std::string_view text) {
  Problem problem = writeAll(STDOUT_FILENO, text);
  if (!problem) return 0;
  writeErrorLine(program, explained("cannot write to standard output", problem));
  return 1;
}

}  // namespace

Arguments readArguments(int argc, const char* const* argv, const std::vector<OptionRule>& rules,
                        OptionsStand stand) {
  return Reader(argc, argv, rules).read(stand);
}

int answer(std::string_view program, Asked asked, std::string_view help,
           std::string_view error) {
  if (asked == Asked::help) return show(program, help);
  if (asked == Asked::version) return show(program, std::string(program) + " " TRUNDLET_VERSION "\n");
  // One write, so that the two lines stay together.
  std::string text = errorLine(program, error);
  text.append("Try '").append(program).append(" --help' for more information.\n");
  (void)writeAll(STDERR_FILENO, text);
  return 2;
}

}  // namespace support
