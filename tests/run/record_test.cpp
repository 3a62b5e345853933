// The digest against its authors' vectors, and the cache's records: what
// is written reads back, and anything else reads as damage.
#include <gtest/gtest.h>

#include "digest.h"
#include "record.h"

namespace trundlet_run {
namespace {

Secret countingKey() {
  Secret key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i);
  return key;
}

// SipHash-2-4 with 128-bit output, key 00 01 .. 0f, message 00 01 .. (n-1).
TEST(Digest, TheReferenceVectors) {
  const char* const expected[] = {
      "a3817f04ba25a8e66df67214c7550293",  // no bytes
      "da87c1d86b99af44347659119b22fc45",  // 00
      "8177228da4a45dc7fca38bdef60affe4",  // 00 01
  };
  std::string message;
  for (const char* digest : expected) {
    EXPECT_EQ(Digest(countingKey()).addBytes(message).hex(), digest) << message.size() << " bytes";
    message += static_cast<char>(message.size());
  }
}

// Bytes added in pieces digest as bytes added at once; another key, or a
// field split elsewhere, digests otherwise.
TEST(Digest, PiecesKeysAndFields) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 7);
  std::string whole = Digest(countingKey()).addBytes(bytes).hex();
  for (std::size_t cut : {1u, 7u, 8u, 9u, 63u}) {
    Digest pieces(countingKey());
    pieces.addBytes(bytes.substr(0, cut)).addBytes(bytes.substr(cut));
    EXPECT_EQ(pieces.hex(), whole) << cut;
  }
  Secret other = countingKey();
  other[15] ^= 1;
  EXPECT_NE(Digest(other).addBytes(bytes).hex(), whole);
  EXPECT_NE(Digest(countingKey()).add("ab").add("c").hex(),
            Digest(countingKey()).add("a").add("bc").hex());
}

TEST(EntryRecord, WhatIsWrittenReadsBack) {
  const std::vector<RecordedFile> files = {
      {"prelude.h", 400, "00112233445566778899aabbccddeeff"},
      {"prelude.h.gch", 31543751, "ffeeddccbbaa99887766554433221100"},
  };
  std::vector<RecordedFile> read;
  ASSERT_TRUE(parseEntryRecord(entryRecord(files), read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].name, "prelude.h.gch");
  EXPECT_EQ(read[1].size, 31543751u);
  EXPECT_EQ(read[1].digest, files[1].digest);
}

TEST(EntryRecord, AnythingElseIsDamage) {
  const std::string digest = "00112233445566778899aabbccddeeff";
  const std::string head = "trundlet-run entry 2\n";
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"no files", head},
      {"an earlier format", "trundlet-run entry 1\n1 " + digest + " program\n"},
      {"no last line feed", head + "1 " + digest + " program"},
      {"a size that is no number", head + "x " + digest + " program\n"},
      {"a size too large", head + "99999999999999999999 " + digest + " program\n"},
      {"a size with a leading zero", head + "01 " + digest + " program\n"},
      {"a short digest", head + "1 0011 program\n"},
      {"a digest in capitals", head + "1 00112233445566778899AABBCCDDEEFF program\n"},
      {"no name", head + "1 " + digest + " \n"},
      {"a name with a path", head + "1 " + digest + " ../program\n"},
      {"the record itself", head + "1 " + digest + " record\n"},
      {"a name twice", head + "1 " + digest + " program\n2 " + digest + " program\n"},
      {"a line that is empty", head + "1 " + digest + " program\n\n"},
  };
  for (const auto& [name, text] : cases) {
    std::vector<RecordedFile> read;
    EXPECT_FALSE(parseEntryRecord(text, read)) << name;
  }
}

// A compiler's record carries a digest of itself: any change of a line,
// or the key, makes it another's.
TEST(CompilerRecord, SealedWithTheKey) {
  CompilerFacts facts{true, "00112233445566778899aabbccddeeff", "-fuse-ld=mold"};
  std::string text = compilerRecord(facts, Digest(countingKey()));
  CompilerFacts read;
  ASSERT_TRUE(parseCompilerRecord(text, Digest(countingKey()), read));
  EXPECT_TRUE(read.clang);
  EXPECT_EQ(read.version, facts.version);
  EXPECT_EQ(read.linker, "-fuse-ld=mold");
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_FALSE(parseCompilerRecord(changed, Digest(countingKey()), read)) << "byte " << at;
  }
  Secret other = countingKey();
  other[0] ^= 1;
  EXPECT_FALSE(parseCompilerRecord(text, Digest(other), read));
}

}  // namespace
}  // namespace trundlet_run
