// What both renderers of a run write the same way: error lines and the
// visible form of bytes that would break a line.
#include "display.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <trundlet/trundlet.h>

namespace trundlet {

namespace {

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// The position of the first control byte of `text` at or after `from`, or
// its size. Every report's text is searched, so sixteen bytes at a time, the
// last sixteen overlapping those before them rather than a byte at a time.
std::size_t firstControl(std::string_view text, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  const __m128i del = _mm_set1_epi8(0x7f);
  auto controls = [&](std::size_t start) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + start));
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, del))));
  };
  if (text.size() - at >= 16) {
    for (; text.size() - at > 16; at += 16) {
      if (unsigned mask = controls(at)) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    std::size_t last = text.size() - 16;
    unsigned mask = controls(last) >> (at - last);  // the bytes before `at` are searched already
    return mask != 0 ? at + static_cast<std::size_t>(__builtin_ctz(mask)) : text.size();
  }
#endif
  while (at < text.size() && !isControl(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

}  // namespace

void writeError(Console& errors, std::string_view message, int error) {
  std::string line = "trundlet: error: ";
  line += message;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  errors.write({line, "\n"});
}

std::string looksLikeScript(std::string_view path) {
  return quoted(path) +
         " looks like a script, not a generated file; refusing to replace it (are SCRIPT and "
         "OUTPUT swapped?)";
}

char* putVisible(char* out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  // Report text seldom holds a control byte: the runs between them go in whole.
  for (std::size_t run = 0; run < text.size();) {
    std::size_t at = firstControl(text, run);
    std::memcpy(out, text.data() + run, at - run);
    out += at - run;
    if (at == text.size()) break;
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\r') {
      *out++ = '\\';
      *out++ = 'r';
    } else {
      const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      std::memcpy(out, escape, sizeof escape);
      out += sizeof escape;
    }
    run = at + 1;
  }
  return out;
}

void appendVisible(std::string& out, std::string_view text) {
  std::size_t before = out.size();
  out.resize(before + kMostVisible * text.size());
  out.resize(static_cast<std::size_t>(putVisible(out.data() + before, text) - out.data()));
}

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendVisible(out, text);
  return out;
}

std::string quoted(std::string_view path) { return "'" + visible(path) + "'"; }

}  // namespace trundlet
