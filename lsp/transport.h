// The protocol's bytes on two descriptors: framed messages read from one as
// they come, and written whole to the other.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framing.h"

namespace trundlet_lsp {

class Transport {
 public:
  Transport(int in, int out);

  // The descriptor to wait on for what the client sends.
  int input() const { return in_; }

  // Reads once what the client has sent, for next() to hand out; false at
  // the end of the input, or when it cannot be read.
  bool receive();

  // Takes the next whole message body into `body`; false when none is complete.
  bool next(std::string& body) { return reader_.next(body); }

  // Writes `body` framed. Once a write fails nothing more is written: the
  // client has gone, and broken() says so.
  void send(std::string_view body);
  bool broken() const { return broken_; }

 private:
  int in_, out_;
  std::unique_ptr<char[]> buffer_;  // one read's worth, this transport's own
  MessageReader reader_;
  bool broken_ = false;
};

}  // namespace trundlet_lsp
