// Transform lists from arbitrary bytes: never crash; an error points inside
// the text.
#include <cstdint>
#include <string_view>

#include "svg/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tl::svg;
  Affine m;
  ParseError error;
  if (!ParseTransform(std::string_view(reinterpret_cast<const char*>(data), size), m, error)) {
    if (error.offset > size || error.expected.empty()) __builtin_trap();
    return 0;
  }
  (void)m.Inverse();
  return 0;
}
