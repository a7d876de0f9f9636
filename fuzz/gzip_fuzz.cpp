// The unpacking of gzip-compressed drawings, from arbitrary bytes. Damaged
// data must be refused with a sentence, never read out of bounds, hang or
// unpack past the bound; what unpacks must pack and unpack back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;  // a bomb of the fuzzer's must not exhaust its memory
  const std::string_view packed(reinterpret_cast<const char*>(data), size);
  std::string unpacked;
  std::string error;
  if (!tl::files::Gunzip(packed, unpacked, error, kLimit)) {
    if (error.empty() || unpacked.size() > kLimit) std::abort();
    return 0;
  }
  if (unpacked.size() > kLimit) std::abort();
  std::string again;
  if (!tl::files::Gzip([&](const tl::files::ByteSink& sink) { return sink(unpacked); },
                       [&](std::string_view bytes) {
                         again += bytes;
                         return true;
                       }))
    std::abort();
  std::string back;
  if (!tl::files::Gunzip(again, back, error, kLimit) || back != unpacked) std::abort();
  return 0;
}
