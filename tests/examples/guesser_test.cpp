// Plays guesser as a process: whole games from a fixed input, compared byte
// for byte, and a consistent player for every secret number.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "process.h"
#include "test_text.h"

namespace {

using testing_support::runProcess;

const std::string kQuestion = "Is this too (H)igh, too (L)ow, or (C)orrect?";
const std::string kWin = "Yay! I win!";
const std::string kThinking = "hmm..";
const std::string kHuh = "huh?";
const std::string kCheater = "You cheater...\n";

// One turn as guesser writes it: the guess, the question, the prompt, the reply.
std::string turn(int guess, const std::string& reply) {
  return "My guess is " + std::to_string(guess) + "\n" + kQuestion + "\n::" + reply + "\n";
}

// The same reply to each guess in turn.
std::string turns(const std::vector<int>& guesses, const std::string& reply) {
  std::string text;
  for (int guess : guesses) text += turn(guess, reply);
  return text;
}

std::string closing(int answers) { return "It took me " + std::to_string(answers) + " guesses\n"; }

struct Game {
  const char* name;
  std::string input;
  std::string dialogue;
};

// clang-format off
const Game kGames[] = {
    // The player thinks of 75 and mistypes one answer; the last line end ends the final pause.
    {"mistyped answer", "L\nx\nC\n\n",
     turn(50, kThinking) + turn(75, kHuh) + turn(75, kWin) + closing(2)},
    {"correct at once", "C\n\n", turn(50, kWin) + closing(1)},
    {"first H", "H\nC\n", turn(50, kThinking) + turn(25, kWin) + closing(2)},

    // Answers that empty the range: the answer that did it counts, then the cheat ends the game.
    {"six H reach H at 1", repeat("H\n", 6) + "\n\n",
     turns({50, 25, 12, 6, 3, 1}, kThinking) + kCheater + closing(6)},
    {"L at 100", repeat("L\n", 7) + "\n\n",
     turns({50, 75, 88, 94, 97, 99, 100}, kThinking) + kCheater + closing(7)},
    {"contradiction inside the range", "L\nH\nL\nH\nL\nH\n\n\n",
     turns({50, 75, 62, 68, 65, 66}, kThinking) + kCheater + closing(6)},

    // Words that are not exactly H, L or C change nothing: the same guess comes again.
    {"near misses", "h\nl\nc\nHi\nC.\nHL\nC\n\n",
     turns({50, 50, 50, 50, 50, 50}, kHuh) + turn(50, kWin) + closing(1)},

    // Answers are words: white space around them only separates them.
    {"two words on one line", "L C\n\n", turn(50, kThinking) + turn(75, kWin) + closing(2)},
    {"blank lines and leading spaces", "\n\n   L\n \t C\n\n",
     turn(50, kThinking) + turn(75, kWin) + closing(2)},

    // Input that ends: the turn in which it ran out is finished, then the game closes.
    {"no input", "", turn(50, kHuh) + closing(0)},
    {"ends after an answer's line", "L\n", turn(50, kThinking) + turn(75, kHuh) + closing(1)},
    {"ends on an answer", "L", turn(50, kThinking) + closing(1)},
    {"ends on a wrong word", "L\nx", turn(50, kThinking) + turn(75, kHuh) + closing(1)},
    {"ends on the winning answer", "L\nC", turn(50, kThinking) + turn(75, kWin) + closing(2)},
    {"ends on the cheating answer", repeat("H\n", 5) + "H",
     turns({50, 25, 12, 6, 3, 1}, kThinking) + kCheater + closing(6)},
    {"ends before the final pause", "C\n", turn(50, kWin) + closing(1)},
};
// clang-format on

TEST(Guesser, PlaysEachGameByteForByte) {
  for (const Game& game : kGames) {
    SCOPED_TRACE(game.name);
    auto result = runProcess({GUESSER_EXE}, game.input);
    EXPECT_EQ(result.out, game.dialogue);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
}

// The answers of an honest player who knows the secret, worked out ahead of
// the game by following the range that the guesses leave open.
std::string honestAnswers(int secret) {
  std::string answers;
  for (int low = 1, high = 100; low <= high;) {
    int guess = (low + high) / 2;
    if (guess == secret) return answers + "C\n";
    if (guess > secret) {
      answers += "H\n";
      high = guess - 1;
    } else {
      answers += "L\n";
      low = guess + 1;
    }
  }
  return answers;
}

// The guesses that guesser wrote, in order.
std::vector<int> guessesIn(const std::string& out) {
  std::vector<int> guesses;
  const std::string mark = "My guess is ";
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
    guesses.push_back(std::stoi(out.substr(at + mark.size())));
  }
  return guesses;
}

// Every secret is found within 7 answers, and every answer given was true of
// the guess that guesser actually wrote.
TEST(Guesser, FindsEverySecretWithinSevenAnswers) {
  for (int secret = 1; secret <= 100; ++secret) {
    SCOPED_TRACE("secret " + std::to_string(secret));
    std::string answers = honestAnswers(secret);
    auto result = runProcess({GUESSER_EXE}, answers + "\n");
    std::vector<int> guesses = guessesIn(result.out);
    ASSERT_EQ(guesses.size() * 2, answers.size());
    for (std::size_t i = 0; i < guesses.size(); ++i) {
      char truth = guesses[i] > secret ? 'H' : guesses[i] < secret ? 'L' : 'C';
      EXPECT_EQ(answers[2 * i], truth) << "at guess " << guesses[i];
    }
    int count = static_cast<int>(guesses.size());
    EXPECT_LE(count, 7);
    EXPECT_EQ(result.out.substr(result.out.rfind("::")), "::" + kWin + "\n" + closing(count));
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(guessesIn(runProcess({GUESSER_EXE}, honestAnswers(100)).out),
            (std::vector<int>{50, 75, 88, 94, 97, 99, 100}));
}

}  // namespace
