// Contracts of the library's plumbing that fail silently when broken: a
// console line of any number of pieces arrives whole, and a scan that
// writes past the room it claimed from a sink is caught.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "process.h"
#include "trundlet.h"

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
  const std::vector<std::string> pieces = {"a", std::string(300, 'b'), "", "c\n",
                                           std::string(200, 'd'), "e", "", "f", "\n"};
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
        console.write({line[0], line[1], line[2], line[3], line[4], line[5], line[6], line[7],
                       line[8]});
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

// A sink that hands its window on to a string, as the output file's does.
class WindowSink : public trundlet::Sink {
 public:
  WindowSink() { setWindow(window_, 0, sizeof window_); }

 private:
  void drain() override { setWindow(window_, 0, sizeof window_); }
  char window_[64];
};

TEST(SinkDeathTest, WritingPastTheRoomClaimedIsCaught) {
  WindowSink sink;
  char* out = sink.claim(4);
  sink.release(out + 4);  // all of the room: fine
  out = sink.claim(4);
  EXPECT_DEBUG_DEATH(sink.release(out + 5), "room claimed");
}

}  // namespace
