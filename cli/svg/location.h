// A place in an SVG file, for messages.
#pragma once
#include <cstdint>

namespace tl::svg {

/// Position in the file, 1-based, for messages. Column counts bytes. Lines
/// are counted only for a message: until then a location holds just its
/// byte offset, and line 0 (see Drawing::Locate).
struct Location {
  // 32 bits, as a drawing reads only files under 4 GiB.
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;
  std::uint32_t offset = kNowhere;  // of the element's '<'
};

}  // namespace tl::svg
