// The host's record of one art object. Handles given to the plug-in point at
// these records; the plug-in never looks inside them.
#pragma once
#include <cstdint>
#include <string>
#include <span>
#include <string_view>

#include "tidyline/segment.h"

namespace host {

/// A named value attached to art; the host keeps name, type and value as
/// text. Names, types and values, few and set on many objects alike, are
/// kept once per document; these views of them last as long as the document.
struct ArtTag {
  std::string_view name;
  std::string_view type;
  std::string_view value;
};

}  // namespace host

namespace tl {

// Kept small: a drawing of many small paths holds one per path. What few
// objects have (more than one tag) lives in lists of the document's, found
// by index.
struct ArtObject {
  std::int16_t type = 0;
  bool closed = false;                  // paths only
  std::int32_t attributes = 0;          // bit tl::kArtSelected: selected
  // Its tags: its one tag itself or its first in the document's list (see
  // host::SetArtTag).
  std::uint32_t tags = 0;

  // The tree, each link the other object's number in the document
  // (host::detail::ObjectNumbered); 0: none. Children form a ring in
  // document order: the last child's next is the first, so that a container
  // needs one link to append to its children and to find the first
  // (host::detail::FirstChildOf, host::detail::NextSiblingOf).
  std::uint32_t parent = 0;
  std::uint32_t lastChild = 0;
  std::uint32_t nextSibling = 0;

  // Paths and path-like art only: the records of its segments, which the
  // document holds, many paths' side by side (host::AddPath).
  std::span<SegmentRecord> segments;
};

}  // namespace tl
