// The open document: a tree of art objects under one root group. Groups and
// compound paths hold children; paths (and path-like art) hold segments; every
// object carries a type code, attribute bits and tags.
//
// Handles (tl::ArtHandle) stay valid until ResetDocument(). The functions below
// build and inspect documents for host-side code (tests, file readers and
// writers); the plug-in reaches the same objects only through the suites.
// Building functions throw std::invalid_argument on a handle that is not art
// of this document or on a parent that cannot hold children.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/document/art_object.h"
#include "tidyline/art.h"
#include "tidyline/handles.h"
#include "tidyline/result.h"
#include "tidyline/segment.h"

namespace host {

/// Answered by a path operation on art that holds no segments (a group, say).
inline constexpr tl::ResultCode kNotAPath = tl::FourChar("!Pth");

/// Most segments a path can report through the 16-bit count of the Path
/// suite; a longer path answers "NESS" there.
inline constexpr std::size_t kMaxPathSegments = 32767;

/// True for the types whose children are art: group and compound path.
inline bool IsContainerType(std::int16_t type) { return type == tl::kGroupArt || type == tl::kCompoundPathArt; }
/// True for the types that hold segments: path and path-like art.
inline bool HoldsSegments(std::int16_t type) { return type == tl::kPathArt || type == tl::kPathLikeArt; }

// ---- Building ---------------------------------------------------------------

/// Empties the document. Every handle handed out before is invalid afterwards.
void ResetDocument();

/// The root group that holds the document's top-level art. Never selected.
tl::ArtHandle DocumentRoot();

/// Appends a new last child to `parent` (a group or compound path).
tl::ArtHandle AddGroup(tl::ArtHandle parent);
tl::ArtHandle AddCompoundPath(tl::ArtHandle parent);
tl::ArtHandle AddPath(tl::ArtHandle parent, std::span<const tl::SegmentRecord> segments = {},
                      bool closed = false);
/// Art of any type code; types the host knows nothing about are kept as they are.
tl::ArtHandle AddArt(tl::ArtHandle parent, std::int16_t type);

/// Replaces all segments of a path (or path-like art). Any number is accepted.
void SetPathSegments(tl::ArtHandle path, std::span<const tl::SegmentRecord> segments);
void SetPathClosed(tl::ArtHandle path, bool closed);

// A drawing too big to hold twice lends the document its segments' records
// and takes them back, with what the run made of them, without a copy:

/// The document holds `records` from now on, where they lie; the view
/// returned is of them, for AddPathOver.
std::span<tl::SegmentRecord> AdoptSegments(std::vector<tl::SegmentRecord>&& records);
/// A path whose segments are `records`, which must lie in records the
/// document holds (AdoptSegments).
tl::ArtHandle AddPathOver(tl::ArtHandle parent, std::span<tl::SegmentRecord> records, bool closed);
/// A path's segments as the records the document holds: TakeSegments hands
/// them over.
std::span<tl::SegmentRecord> PathRecords(tl::ArtHandle path);
/// Empties the document as ResetDocument does, but hands over every record
/// of segments it holds instead of letting them go: views of them
/// (PathRecords, AdoptSegments) stay valid for as long as the caller keeps
/// what this returns.
std::vector<std::vector<tl::SegmentRecord>> TakeSegments();

void SetSelected(tl::ArtHandle art, bool selected);
/// Selects `art` and everything inside it, as choosing a group does.
void SelectTree(tl::ArtHandle art);
/// The attribute bits that matching-art queries test; bit tl::kArtSelected is the selection.
void SetAttributes(tl::ArtHandle art, std::int32_t attributes);

/// Sets tag `name`, replacing the type and value of one of that name.
void SetArtTag(tl::ArtHandle art, std::string_view name, std::string_view type, std::string_view value);

// ---- Reading ----------------------------------------------------------------

/// True when `art` is an object of the current document.
bool IsArt(tl::ArtHandle art);

std::int16_t ArtType(tl::ArtHandle art);
std::int32_t Attributes(tl::ArtHandle art);
bool IsSelected(tl::ArtHandle art);

std::span<const tl::SegmentRecord> PathSegments(tl::ArtHandle path);
bool IsClosed(tl::ArtHandle path);

/// Tags in the order first set.
std::vector<ArtTag> ArtTags(tl::ArtHandle art);
/// The tag called `name`, or nothing.
std::optional<ArtTag> FindArtTag(tl::ArtHandle art, std::string_view name);

/// Null for the root.
tl::ArtHandle Parent(tl::ArtHandle art);
/// Null when the art has no children.
tl::ArtHandle FirstChild(tl::ArtHandle art);
/// Null after the last child.
tl::ArtHandle NextSibling(tl::ArtHandle art);

/// Visits `from` and everything inside it depth first, parents before their
/// children, children in order; `depth` is 0 for `from`.
void WalkArt(tl::ArtHandle from, const std::function<void(tl::ArtHandle art, int depth)>& visit);

namespace detail {
/// Objects are made in blocks of this many, and numbered from 1 in the order
/// made: number n is object (n - 1) % kBlockObjects of block (n - 1) / kBlockObjects.
inline constexpr std::uint32_t kBlockObjects = 512;
/// The blocks of objects, in the order made.
extern std::vector<std::unique_ptr<tl::ArtObject[]>> gBlocks;
/// The object an ArtObject link names; null for 0, no object.
inline tl::ArtObject* ObjectNumbered(std::uint32_t number) {
  if (number == 0) return nullptr;
  --number;
  return gBlocks[number / kBlockObjects].get() + number % kBlockObjects;
}
/// The first of the object's children; null for none.
inline tl::ArtObject* FirstChildOf(const tl::ArtObject& art) {
  const tl::ArtObject* last = ObjectNumbered(art.lastChild);
  return last == nullptr ? nullptr : ObjectNumbered(last->nextSibling);
}
/// The object after `art` among its parent's children; null after the last.
inline tl::ArtObject* NextSiblingOf(const tl::ArtObject& art) {
  const tl::ArtObject* parent = ObjectNumbered(art.parent);
  if (parent == nullptr || ObjectNumbered(parent->lastChild) == &art) return nullptr;
  return ObjectNumbered(art.nextSibling);
}
}  // namespace detail

/// The same walk with the visit inlined, for loops that run once per object
/// of a big document. `from` must be art of this document (see FindArt).
/// Without recursion, so that deeply nested documents cannot exhaust the stack.
template <typename Visit>
void ForEachArt(tl::ArtObject* from, Visit&& visit) {
  using detail::ObjectNumbered;
  tl::ArtObject* art = from;
  tl::ArtObject* last = nullptr;  // the last child of art's parent, while below `from`
  int depth = 0;
  while (art != nullptr) {
    visit(art, depth);
    if (art->lastChild != 0) {
      last = ObjectNumbered(art->lastChild);
      art = ObjectNumbered(last->nextSibling);  // the first child
      ++depth;
      continue;
    }
    while (art != from && art == last) {
      art = ObjectNumbered(art->parent);
      --depth;
      if (art != from) last = ObjectNumbered(ObjectNumbered(art->parent)->lastChild);
    }
    art = art == from ? nullptr : ObjectNumbered(art->nextSibling);
  }
}

namespace detail {
/// True while every object was added after all the others in document
/// order, as a reader building a document from a file adds them: the order
/// the objects were made in is then document order.
bool InNumberOrder();
/// How many objects the document has made, the root among them.
std::size_t ObjectsMade();
}  // namespace detail

/// Calls visit(art) for every object below the root, in document order. In
/// a document built in document order that is the order made: the records
/// are read one after another, where following the tree's links waits on
/// each record for the next one's number.
template <typename Visit>
void ForEachBelowRoot(Visit&& visit) {
  tl::ArtObject* root = DocumentRoot();
  if (!detail::InNumberOrder()) {
    ForEachArt(root, [&visit](tl::ArtObject* art, int depth) {
      if (depth > 0) visit(art);
    });
    return;
  }
  const std::size_t made = detail::ObjectsMade();
  for (std::size_t first = 0; first < made; first += detail::kBlockObjects) {
    tl::ArtObject* block = detail::gBlocks[first / detail::kBlockObjects].get();
    const std::size_t count = std::min<std::size_t>(made - first, detail::kBlockObjects);
    for (std::size_t i = 0; i < count; ++i)
      if (block + i != root) visit(block + i);
  }
}

/// Every object below the root in document order (the root itself excluded).
std::vector<tl::ArtHandle> ArtInDocumentOrder();

// ---- For the suites -----------------------------------------------------------
// Unlike the functions above these never throw: they answer null for a handle
// that is not art of this document, so a suite can answer a code instead.

namespace detail {
/// The art FindArt found last: suites ask for the same path many times in a
/// row, and the answer for it needs no lookup. Null after a reset.
extern tl::ArtObject* gLastFoundArt;
/// Of the art found so far while the instruments were off, the last that
/// holds segments (its type never changes, and art lives until a reset), for
/// the segment calls' quick way, which passes the instruments by. Never null:
/// before any is found it is a record of no segments that is no art of any
/// document, so a test of one segment's index against it always fails.
extern tl::ArtObject* gLastFoundPath;
/// Sets gLastFoundPath back to that record, as the instruments come on.
void ForgetLastFoundPath();
tl::ArtObject* LookUpArt(tl::ArtHandle art);
}  // namespace detail

/// The art's record when `art` is an object of this document, else null.
inline tl::ArtObject* FindArt(tl::ArtHandle art) {
  if (art != nullptr && art == detail::gLastFoundArt) return art;
  return detail::LookUpArt(art);
}

}  // namespace host
