// Writing whole lines to a stream, or gathered in batches.
#include "console.h"

#include <algorithm>

namespace trundlet {

void StreamConsole::write(std::initializer_list<std::string_view> pieces) {
  // Straight to the stream's buffer, as the stream operators would put it,
  // without their set-up for each piece. Still one flush per line.
  std::streambuf* buffer = stream_.rdbuf();
  if (!stream_.good() || buffer == nullptr) return;
  bool written = true;
  for (std::string_view piece : pieces) {
    auto size = static_cast<std::streamsize>(piece.size());
    written = written && buffer->sputn(piece.data(), size) == size;
  }
  if (!written || buffer->pubsync() != 0) stream_.setstate(std::ios::badbit);
}

void BatchConsole::write(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  if (size > kBatch) {
    flush();
    return console_.write(pieces);
  }
  char* at = room(size);
  for (std::string_view piece : pieces) at = std::copy(piece.begin(), piece.end(), at);
  gather(at);
}

void BatchConsole::writePart(std::string_view part) {
  // A line in parts is too long for a batch: it follows the lines before it.
  flush();
  console_.writePart(part);
}

void BatchConsole::flush() {
  if (used_ == 0) return;
  console_.writeLine(std::string_view(batch_.data(), used_));
  used_ = 0;
}

}  // namespace trundlet
