// AI Art: the art tree of the open document, and the bounds of its curves.
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/document/bounds.h"
#include "host/document/document.h"
#include "host/suites/tables.h"

namespace host {

namespace {

// Each function traces first, so an injected fault answers before the arguments are checked. After
// that, a null out-pointer gives kBadParameter and an unknown handle kUnknownObject, and in both
// cases the out-value is left untouched.
tl::ResultCode GetArtType(tl::ArtHandle art, std::int16_t* type) {
  if (tl::ResultCode fault = Trace(Suite::kArt, 6, art, type)) return fault;
  if (type == nullptr) return kBadParameter;
  const tl::ArtObject* object = FindArt(art);
  if (object == nullptr) return kUnknownObject;
  *type = object->type;
  return tl::kNoError;
}

tl::ResultCode GetFirstChild(tl::ArtHandle art, tl::ArtHandle* child) {
  if (tl::ResultCode fault = Trace(Suite::kArt, 10, art, child)) return fault;
  if (child == nullptr) return kBadParameter;
  const tl::ArtObject* object = FindArt(art);
  if (object == nullptr) return kUnknownObject;
  *child = host::detail::FirstChildOf(*object);
  return tl::kNoError;
}

tl::ResultCode GetNextSibling(tl::ArtHandle art, tl::ArtHandle* sibling) {
  if (tl::ResultCode fault = Trace(Suite::kArt, 11, art, sibling)) return fault;
  if (sibling == nullptr) return kBadParameter;
  const tl::ArtObject* object = FindArt(art);
  if (object == nullptr) return kUnknownObject;
  *sibling = host::detail::NextSiblingOf(*object);
  return tl::kNoError;
}

tl::ResultCode GetBounds(tl::ArtHandle art, tl::RealRect* bounds) {
  if (tl::ResultCode fault = Trace(Suite::kArt, 13, art, bounds)) return fault;
  if (bounds == nullptr) return kBadParameter;
  // Only the handle's existence is checked here; ArtBounds is given the handle, not the object.
  if (FindArt(art) == nullptr) return kUnknownObject;
  *bounds = ArtBounds(art);
  return tl::kNoError;
}

}  // namespace

// Initialized by position: the empty braces stand for suite entries this host leaves unset, so the
// order must follow tl::ArtSuite's members.
const tl::ArtSuite kArtTable{{}, GetArtType, {}, GetFirstChild, GetNextSibling, {}, GetBounds};

}  // namespace host
