// read(2) into the transport's own buffer, write(2) of each framed message.
#include "transport.h"

#include <cerrno>

#include <unistd.h>

#include "whole_io.h"

namespace trundlet_lsp {
namespace {

// A large didOpen arrives in few reads.
constexpr std::size_t kReadSize = std::size_t{1} << 20;

}  // namespace

Transport::Transport(int in, int out) : in_(in), out_(out), buffer_(new char[kReadSize]) {}

bool Transport::receive() {
  ssize_t got = ::read(in_, buffer_.get(), kReadSize);
  if (got < 0) {
    int error = errno;
    return error == EINTR || error == EAGAIN;
  }
  if (got == 0) return false;
  reader_.feed({buffer_.get(), static_cast<std::size_t>(got)});
  return true;
}

void Transport::send(std::string_view body) {
  if (broken_) return;
  // The header and the body apart: a body of megabytes is not copied to frame it.
  broken_ = support::writeAll(out_, header(body.size())).failed() ||
            support::writeAll(out_, body).failed();
}

}  // namespace trundlet_lsp
