// The host's record of one art object. Handles given to the plug-in point at
// these records; the plug-in never looks inside them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tidyline/segment.h"

namespace host {

/// A named value attached to art; the host keeps name, type and value as
/// text. Names and types, few and set on many objects alike, are kept once
/// per document; these views of them last as long as the document.
struct ArtTag {
  std::string_view name;
  std::string_view type;
  std::string value;
};

}  // namespace host

namespace tl {

struct ArtObject {
  std::int16_t type = 0;
  std::int32_t attributes = 0;          // bit tl::kArtSelected: selected
  bool closed = false;                  // paths only
  std::vector<SegmentRecord> segments;  // paths and path-like art only
  std::vector<host::ArtTag> tags;
  std::string id;  // the element this art came from, for file readers and writers

  // The tree. Children form a singly linked list in document order.
  ArtObject* parent = nullptr;
  ArtObject* firstChild = nullptr;
  ArtObject* lastChild = nullptr;
  ArtObject* nextSibling = nullptr;
};

}  // namespace tl
