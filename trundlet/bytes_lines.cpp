// Lines of bytes held in memory, their tabs removed without changing them.
#include "bytes_lines.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trundlet {

std::size_t BytesLines::count() const {
  const char* at = bytes_.data();
  const char* end = at + bytes_.size();
  std::size_t feeds = 0;
#if defined(__SSE2__)
  // Sixteen counts of a byte each, each taking one from every compare that
  // finds a line feed, summed before any can wrap.
  const __m128i feed = _mm_set1_epi8('\n');
  while (end - at >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && end - at >= 16; ++round, at += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, feed));
    }
    __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  feeds += static_cast<std::size_t>(std::count(at, end, '\n'));
  // A last line without a line feed is a line like the others.
  return feeds + (!bytes_.empty() && bytes_.back() != '\n');
}

std::size_t BytesLines::column(std::size_t /*number*/, std::size_t tabs,
                               std::size_t position) const {
  return tabs == 0 ? position + 1 : fileColumn(raw_, position);
}

std::string_view BytesCursor::closeUp(const char* start, const char* tab, const char* feed) {
  scratch_.assign(start, tab);
  for (const char* from = tab + 1; from < feed;) {
    const char* stop = bytes_lines_detail::find(from, feed, '\t');
    scratch_.append(from, stop);
    from = stop + 1;
  }
  return scratch_;
}

}  // namespace trundlet
