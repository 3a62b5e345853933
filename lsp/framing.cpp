// The reader keeps one buffer and a cursor into it; used bytes are dropped
// from the front only once they are most of the buffer, so that a large
// body arriving in small reads is not moved again and again.
#include "framing.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

namespace trundlet_lsp {
namespace {

constexpr std::string_view kField = "content-length:";
constexpr std::string_view kEnd = "\r\n\r\n";

// Where the last "content-length:" starts in `header`, in any case; npos when none.
std::size_t lastField(std::string_view header) {
  if (header.size() < kField.size()) return std::string_view::npos;
  for (std::size_t at = header.size() - kField.size() + 1; at-- > 0;) {
    bool same =
        std::equal(kField.begin(), kField.end(), header.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    if (same) return at;
  }
  return std::string_view::npos;
}

// The length that a header block gives, or npos when it gives none. The
// last "Content-Length:" field counts, wherever it stands in the block: the
// tail of a body sent with too short a length may precede it.
std::size_t contentLength(std::string_view header) {
  std::size_t at = lastField(header);
  if (at == std::string_view::npos) return std::string_view::npos;
  std::size_t i = at + kField.size();
  while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) ++i;
  std::size_t length = 0, digits = 0;
  for (; i < header.size() && std::isdigit(static_cast<unsigned char>(header[i])); ++i, ++digits) {
    if (length > (std::string_view::npos - 9) / 10) return std::string_view::npos;
    length = length * 10 + static_cast<std::size_t>(header[i] - '0');
  }
  while (i < header.size() && header[i] == ' ') ++i;
  bool ended = i == header.size() || header[i] == '\r' || header[i] == '\n';
  return digits > 0 && ended ? length : std::string_view::npos;
}

}  // namespace

void MessageReader::feed(std::string_view bytes) { buffer_.append(bytes); }

void MessageReader::drop(std::size_t count) {
  start_ += count;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > buffer_.size() / 2 && start_ > 65536) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

// Reads one header block; false when more bytes are needed first.
bool MessageReader::readHeader() {
  std::string_view held(buffer_.data() + start_, buffer_.size() - start_);
  // A header block is looked for only within its longest size, so that
  // where it is found never depends on how the bytes came in.
  std::size_t window = kMaxHeader + kEnd.size();
  std::size_t end = held.substr(0, window).find(kEnd);
  if (end == std::string_view::npos) {
    if (held.size() >= window) ++skipped_, drop(kMaxHeader + 1);
    return false;
  }
  std::size_t length = contentLength(held.substr(0, end));
  drop(end + kEnd.size());
  if (length == std::string_view::npos || length > maxBody_) {
    // The bytes after it are left to the search for the next header: a
    // length that is wrong must not swallow the messages that follow.
    ++skipped_;
  } else {
    bodySize_ = length;
    inBody_ = true;
    if (length >= kMoveAtLeast) makeRoom(length);
  }
  return true;
}

void MessageReader::makeRoom(std::size_t length) {
  buffer_.erase(0, start_);
  start_ = 0;
  try {
    buffer_.reserve(length + kRoomAfter);
  } catch (const std::bad_alloc&) {
    // A length that claims more than there is memory for: the buffer grows
    // as the bytes come, if they ever do.
  }
}

bool MessageReader::next(std::string& body) {
  while (!inBody_) {
    std::size_t before = skipped_;
    if (!readHeader() && skipped_ == before) return false;
  }
  if (buffer_.size() - start_ < bodySize_) return false;
  inBody_ = false;
  if (bodySize_ >= kMoveAtLeast) {
    // A large body (a didOpen) is handed over rather than copied, so that a
    // document is held once while it is read; the few bytes after it, the
    // start of the next messages, start the buffer again.
    std::string rest = buffer_.substr(start_ + bodySize_);
    buffer_.resize(start_ + bodySize_);
    buffer_.erase(0, start_);
    body.swap(buffer_);
    buffer_ = std::move(rest);
    start_ = 0;
    return true;
  }
  body.assign(buffer_, start_, bodySize_);
  drop(bodySize_);
  return true;
}

std::string header(std::size_t size) {
  return "Content-Length: " + std::to_string(size) + "\r\n\r\n";
}

}  // namespace trundlet_lsp
