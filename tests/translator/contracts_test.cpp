// Contracts of the library's plumbing that fail silently when broken: a
// console line of any number of pieces arrives whole, batched lines arrive
// whole and in order, and a scan that writes past the room it claimed from
// a sink is caught.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <trundlet/trundlet.h>

#include "compiler_display.h"
#include "fd_console.h"
#include "process.h"
#include "sink.h"
#include "translate.h"

namespace {

// The bytes an FdConsole wrote to a fresh file, through `write`.
template <typename Write>
std::string writtenBy(Write write) {
  char name[] = "/tmp/trundlet-console-XXXXXX";
  int fd = ::mkstemp(name);
  EXPECT_GE(fd, 0);
  trundlet::FdConsole console(fd);
  write(console);
  EXPECT_EQ(console.error(), 0);
  ::close(fd);
  std::string bytes = testing_support::readFile(name);
  ::unlink(name);
  return bytes;
}

// Lines of one to nine pieces, short enough to be put together and long
// enough to be written as they are, empty pieces among them.
TEST(FdConsole, EveryPieceOfALineArrives) {
  const std::vector<std::string> pieces = {
      "a", std::string(300, 'b'), "", "c\n", std::string(200, 'd'), "e", "", "f", "\n"};
  for (std::size_t count = 1; count <= pieces.size(); ++count) {
    for (std::size_t scale : {std::size_t{1}, std::size_t{100}}) {
      SCOPED_TRACE(std::to_string(count) + " pieces, scale " + std::to_string(scale));
      std::vector<std::string> line;
      std::string expected;
      for (std::size_t i = 0; i < count; ++i) {
        std::string piece;
        for (std::size_t k = 0; k < scale; ++k) piece += pieces[i];
        line.push_back(piece);
        expected += piece;
      }
      line.resize(9);  // initializer lists are fixed in size: the rest are empty
      std::string bytes = writtenBy([&](trundlet::FdConsole& console) {
        console.write(
            {line[0], line[1], line[2], line[3], line[4], line[5], line[6], line[7], line[8]});
      });
      EXPECT_TRUE(bytes == expected) << bytes.size() << " of " << expected.size() << " bytes";
    }
  }
  // A line written in parts arrives in order.
  EXPECT_EQ(writtenBy([](trundlet::FdConsole& console) {
              for (const char* part : {"one ", "two ", "three\n"}) console.writePart(part);
            }),
            "one two three\n");
}

// A console that keeps each call it gets, as the bytes that one write(2)
// would have taken.
class RecordingConsole : public trundlet::Console {
 public:
  void write(std::initializer_list<std::string_view> pieces) override {
    std::string call;
    for (std::string_view piece : pieces) call += piece;
    calls.push_back(call);
  }
  std::string all() const {
    std::string bytes;
    for (const std::string& call : calls) bytes += call;
    return bytes;
  }
  std::vector<std::string> calls;
};

// Batched lines arrive in order, each batch whole lines that a pipe takes
// in one piece; a line longer than a batch goes alone, after the lines
// before it; what is left goes when the batch ends.
TEST(BatchConsole, LinesArriveWholeInOrderInBatchesAPipeTakesAtOnce) {
  RecordingConsole recorded;
  std::string expected;
  const std::string longLine = std::string(trundlet::BatchConsole::kBatch + 10, 'x') + "\n";
  {
    trundlet::BatchConsole batch(recorded);
    for (std::size_t i = 0; i < 600; ++i) {
      std::string line = std::string(i % 97, 'a' + static_cast<char>(i % 26)) + "\n";
      if (i == 300) line = longLine;
      batch.writeLine(line);
      expected += line;
    }
    batch.writePart("in ");
    batch.writePart("parts\n");
    expected += "in parts\n";
    batch.write({"last", "\n"});
    expected += "last\n";
  }
  EXPECT_TRUE(recorded.all() == expected);
  EXPECT_LT(recorded.calls.size(), 100u) << "batches, not a write a line";
  for (const std::string& call : recorded.calls) {
    if (call == longLine || call == "in " || call == "parts\n") continue;  // written alone
    EXPECT_EQ(call.back(), '\n');
    EXPECT_LE(call.size(), trundlet::BatchConsole::kBatch);
  }
}

// Under --quiet, every report has been written by the time a failure is
// shown, and the failure comes last: the run's status and standard error
// agree before the display is gone.
// A control byte is made visible wherever it stands in the blocks of sixteen
// bytes that are searched at once, the last block overlapping the one before.
TEST(Visible, ControlBytesAreFoundAnywhereInTheText) {
  const struct {
    char byte;
    std::string shown;
  } controls[] = {{'\r', "\\r"}, {'\x01', "\\x01"}, {'\x7f', "\\x7f"}, {'\0', "\\x00"}};
  for (const auto& control : controls) {
    for (std::size_t size = 1; size <= 40; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = control.byte;
        std::string shown = std::string(at, 'a') + control.shown + std::string(size - at - 1, 'a');
        ASSERT_EQ(trundlet::visible(text), shown) << "size " << size << ", at " << at;
      }
    }
  }
  EXPECT_EQ(trundlet::visible(std::string(40, 'b')), std::string(40, 'b'));
}

TEST(CompilerDisplay, ReportsAreWrittenBeforeTheFailureAndByIt) {
  RecordingConsole recorded;
  trundlet::CompilerDisplay display(recorded, "s\x01.trd", false);
  for (std::size_t line : {std::size_t{3}, std::size_t{5}}) {
    display.report({trundlet::ReportKind::invalidLine, line, 0, "bad\x7f"});
  }
  display.failure({trundlet::Status::unwritable, "out.cpp", ENOSPC});
  EXPECT_EQ(recorded.all(),
            "s\\x01.trd:3: warning: invalid line: bad\\x7f\n"
            "s\\x01.trd:5: warning: invalid line: bad\\x7f\n"
            "trundlet: error: cannot write 'out.cpp': No space left on device\n");
}

// A sink that hands its window on to a string, as the output file's does.
class WindowSink : public trundlet::Sink {
 public:
  WindowSink() { setWindow(window_, 0, sizeof window_); }

 private:
  void drain() override { setWindow(window_, 0, sizeof window_); }
  char window_[64];
};

// A window smaller than the room claimed fails the sink at once, in every
// build, where waiting for the room would wait for ever; the room is there
// all the same, and what goes into it is dropped.
TEST(Sink, AClaimLargerThanTheWindowFailsTheSink) {
  WindowSink sink;
  sink.append("fits");
  EXPECT_FALSE(sink.failed());
  char* out = sink.claim(1000);
  std::memset(out, 'x', 1000);  // the sanitizers' build catches room that is not there
  sink.release(out + 1000);
  EXPECT_TRUE(sink.failed());
  for (int i = 0; i < 10000; ++i) sink.put('y');
  sink.append(std::string(5000, 'z'));
  EXPECT_TRUE(sink.failed());
  // The translation that claims it ends, as a failed write does.
  WindowSink small;
  trundlet::Display quiet;
  EXPECT_EQ(
      trundlet::translateBytes("ENTRY\nF_PRINT " + std::string(200, 'a') + "\n", small, quiet),
      trundlet::Status::unwritable);
}

TEST(SinkDeathTest, WritingPastTheRoomClaimedIsCaught) {
  WindowSink sink;
  char* out = sink.claim(4);
  sink.release(out + 4);  // all of the room: fine
  out = sink.claim(4);
  EXPECT_DEBUG_DEATH(sink.release(out + 5), "room claimed");
}

}  // namespace
