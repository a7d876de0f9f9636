// Path data from arbitrary bytes: never crashes, and whatever reads also
// prints, and reads back as the same floats.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "svg/path_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tl::svg;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Subpath> first;
  ParseError error;
  if (!ParsePathData(text, first, error)) {
    if (error.offset > size || error.expected.empty()) __builtin_trap();
    return 0;
  }
  std::string printed;
  if (!PrintPathData(first, printed)) __builtin_trap();  // reading keeps every point finite
  std::vector<Subpath> second;
  if (!ParsePathData(printed, second, error) || second.size() != first.size()) __builtin_trap();
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].closed != second[i].closed || first[i].segments.size() != second[i].segments.size()) {
      __builtin_trap();
    }
    if (std::memcmp(first[i].segments.data(), second[i].segments.data(),
                    first[i].segments.size() * sizeof(tl::SegmentRecord)) != 0) {
      __builtin_trap();
    }
  }
  return 0;
}
