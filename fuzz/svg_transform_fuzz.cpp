// Transform lists from arbitrary bytes, as attributes and as the CSS
// property: never crash; an error points inside the text.
#include <cstdint>
#include <string_view>

#include "svg/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tl::svg;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto parse : {&ParseTransform, &ParseCssTransform}) {
    Affine m;
    ParseError error;
    if (!parse(text, m, error)) {
      if (error.offset > size || error.expected.empty()) __builtin_trap();
      continue;
    }
    (void)m.Inverse();
  }
  return 0;
}
