// The records that the cache keeps of what it holds, so that damage is
// found before it is used. Each names its format, so that a later layout
// reads an earlier one as damaged, never as its own.
//
// An entry's record, AREA/KEY/record, one line a file of the entry:
//   trundlet-run entry 2
//   SIZE DIGEST NAME
// A compiler's record, compilers/KEY:
//   trundlet-run compiler 2
//   gcc or clang
//   the digest of what its --version said
//   the flag of the linker it links with, or an empty line
//   the digest of the four lines above
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "digest.h"

namespace trundlet_run {

struct RecordedFile {
  std::string name;
  std::uint64_t size = 0;
  std::string digest;  // 32 hexadecimal digits
};

// The text of an entry's record.
std::string entryRecord(const std::vector<RecordedFile>& files);

// Reads an entry's record; false when `text` is not one (its files then
// stay as they were).
bool parseEntryRecord(std::string_view text, std::vector<RecordedFile>& files);

struct CompilerFacts {
  bool clang = false;
  std::string version;  // the digest of what --version said
  std::string linker;   // "-fuse-ld=NAME", or empty
};

// The text of a compiler's record, sealed with `digest`.
std::string compilerRecord(const CompilerFacts& facts, Digest digest);

// Reads a compiler's record; false when `text` is not one, or its seal is
// not what `digest` makes of it.
bool parseCompilerRecord(std::string_view text, Digest digest, CompilerFacts& facts);

}  // namespace trundlet_run
