// The protocol's framing: each message is a header block ("Content-Length:
// N", other fields ignored, ended by an empty line) and then N bytes of
// JSON. The reader takes bytes as they come and hands out whole bodies; a
// header block it cannot use is skipped, so one bad message never stops the
// ones after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trundlet_lsp {

class MessageReader {
 public:
  // A header that claims more than `maxBody` bytes is skipped like one
  // without a length.
  explicit MessageReader(std::size_t maxBody = kDefaultMaxBody) : maxBody_(maxBody) {}

  // Adds bytes that arrived.
  void feed(std::string_view bytes);

  // Takes the next whole body into `body`; false when none is complete yet.
  bool next(std::string& body);

  // How many header blocks (or runs of bytes without one) were skipped.
  std::size_t skipped() const { return skipped_; }

  // True while bytes of an unfinished message are held.
  bool holdsPart() const { return start_ < buffer_.size(); }

  static constexpr std::size_t kDefaultMaxBody = std::size_t{1} << 30;
  // A header block longer than this is taken for garbage.
  static constexpr std::size_t kMaxHeader = 8192;
  // A body at least this large is handed over whole, not copied.
  static constexpr std::size_t kMoveAtLeast = 65536;
  // The room that the buffer keeps after such a body once its header is
  // read: the whole body, and the read that ends it with the start of the
  // next messages, arrive without the buffer growing, and the JSON parser,
  // which reads past a body's end, finds its room there.
  static constexpr std::size_t kRoomAfter = std::size_t{1} << 20;

 private:
  bool readHeader();
  void makeRoom(std::size_t length);
  void drop(std::size_t count);

  std::string buffer_;
  std::size_t start_ = 0;     // the first byte not yet used
  std::size_t bodySize_ = 0;  // of the message whose header is read
  bool inBody_ = false;
  std::size_t skipped_ = 0;
  std::size_t maxBody_;
};

// The header block of a body of `size` bytes, to write before it.
std::string header(std::size_t size);

}  // namespace trundlet_lsp
