// AI Path: the segments and closed flag of a path, one record or a run of
// records per call. Every index and count is checked: a call outside the path
// answers a code and touches nothing.
#include <cstring>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/tables.h"

namespace host {

namespace {

// The path's record, or the code for a handle that names no path.
tl::ResultCode FindPath(tl::ArtHandle art, tl::ArtObject** path) {
  tl::ArtObject* object = FindArt(art);
  if (object == nullptr) return kUnknownObject;
  if (!HoldsSegments(object->type)) return kNotAPath;
  *path = object;
  return tl::kNoError;
}

// Checks that [first, first + count) lies inside a path of `size` segments.
tl::ResultCode CheckRange(const tl::ArtObject& path, std::int16_t first, std::int16_t count,
                          const void* records) {
  if (first < 0 || count < 0) return kBadParameter;
  if (static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > path.segments.size())
    return kBadParameter;
  if (count > 0 && records == nullptr) return kBadParameter;
  return tl::kNoError;
}

tl::ResultCode GetSegmentCount(tl::ArtHandle art, std::int16_t* count) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 0, art, count)) return fault;
  if (count == nullptr) return kBadParameter;
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  if (path->segments.size() > kMaxPathSegments) return tl::kTooManySegments;
  *count = static_cast<std::int16_t>(path->segments.size());
  return tl::kNoError;
}

tl::ResultCode GetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                           tl::SegmentRecord* segments) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 2, art, first, count, segments)) return fault;
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  if (tl::ResultCode result = CheckRange(*path, first, count, segments)) return result;
  if (count > 0) std::memmove(segments, path->segments.data() + first, sizeof(tl::SegmentRecord) * count);
  return tl::kNoError;
}

tl::ResultCode SetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                           const tl::SegmentRecord* segments) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 3, art, first, count, segments)) return fault;
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  if (tl::ResultCode result = CheckRange(*path, first, count, segments)) return result;
  if (count > 0) std::memmove(path->segments.data() + first, segments, sizeof(tl::SegmentRecord) * count);
  return tl::kNoError;
}

tl::ResultCode GetClosed(tl::ArtHandle art, std::int32_t* closed) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 6, art, closed)) return fault;
  if (closed == nullptr) return kBadParameter;
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  *closed = path->closed ? 1 : 0;
  return tl::kNoError;
}

}  // namespace

const tl::PathSuite kPathTable{GetSegmentCount, {}, GetSegments, SetSegments, {}, GetClosed};

}  // namespace host
