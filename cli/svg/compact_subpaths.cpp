#include "svg/compact_subpaths.h"

#include <cstring>

namespace tl::svg {

namespace {

using Stored = CompactSubpaths::Stored;
constexpr Stored kIn = CompactSubpaths::kIn, kOut = CompactSubpaths::kOut, kFlags = CompactSubpaths::kFlags;

std::uint8_t Parts(const SegmentRecord& s) {
  return static_cast<std::uint8_t>((SameBits(s.in, s.anchor) ? 0 : kIn) | (SameBits(s.out, s.anchor) ? 0 : kOut) |
                                   (s.flags == 0 ? 0 : kFlags));
}

std::size_t SizeOf(std::uint8_t parts) {
  return 1 + sizeof(RealPoint) * (1 + ((parts & kIn) != 0) + ((parts & kOut) != 0)) +
         ((parts & kFlags) != 0 ? sizeof(std::uint32_t) : 0);
}

template <typename T>
std::byte* Put(std::byte* at, const T& value) {
  std::memcpy(at, &value, sizeof(T));
  return at + sizeof(T);
}

template <typename T>
const std::byte* Take(const std::byte* at, T& value) {
  std::memcpy(&value, at, sizeof(T));
  return at + sizeof(T);
}

}  // namespace

void CompactSubpaths::Assign(const std::vector<Subpath>& subpaths) {
  std::size_t size = 0;
  for (const Subpath& sub : subpaths) {
    size += sizeof(std::uint32_t) + 1;
    for (const SegmentRecord& s : sub.segments) size += SizeOf(Parts(s));
  }
  // Sized once, exactly: these bytes are kept until the drawing is written.
  // Left uninitialised, as every byte is written below (the browser build's
  // C++ library has no make_unique_for_overwrite).
  std::unique_ptr<std::byte[]> bytes(new std::byte[size]);
  std::byte* at = bytes.get();
  for (const Subpath& sub : subpaths) {
    at = Put(at, static_cast<std::uint32_t>(sub.segments.size()));
    at = Put(at, static_cast<std::uint8_t>(sub.closed));
    for (const SegmentRecord& s : sub.segments) {
      const std::uint8_t parts = Parts(s);
      at = Put(at, parts);
      at = Put(at, s.anchor);
      if (parts & kIn) at = Put(at, s.in);
      if (parts & kOut) at = Put(at, s.out);
      if (parts & kFlags) at = Put(at, s.flags);
    }
  }
  bytes_ = std::move(bytes);
  count_ = static_cast<std::uint32_t>(subpaths.size());
}

std::vector<Subpath> CompactSubpaths::Expand() const {
  std::vector<Subpath> subpaths;
  ExpandInto(subpaths);
  return subpaths;
}

void CompactSubpaths::ExpandInto(std::vector<Subpath>& subpaths) const {
  subpaths.resize(count_);
  const std::byte* at = bytes_.get();
  for (Subpath& sub : subpaths) {
    std::uint32_t count = 0;
    std::uint8_t closed = 0;
    at = Take(at, count);
    at = Take(at, closed);
    sub.closed = closed != 0;
    sub.segments.resize(count);
    for (SegmentRecord& s : sub.segments) {
      std::uint8_t parts = 0;
      at = Take(at, parts);
      at = Take(at, s.anchor);
      s.in = s.anchor;
      s.out = s.anchor;
      s.flags = 0;
      if (parts & kIn) at = Take(at, s.in);
      if (parts & kOut) at = Take(at, s.out);
      if (parts & kFlags) at = Take(at, s.flags);
    }
  }
}

}  // namespace tl::svg
