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

// The plug-in moves one record per call, in a record of its own that it has
// just filled point by point. Copying it point by point too spares the call a
// counted copy costs, and lets each load take the value straight from the
// store that wrote it; wider loads that straddle two stores stall.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))  // keep the loads point-sized
#endif
void CopyRecord(tl::SegmentRecord* to, const tl::SegmentRecord* from) {
  std::uint64_t words[3];
  std::uint32_t flags;
  std::memcpy(&words[0], &from->anchor, 8);
  std::memcpy(&words[1], &from->in, 8);
  std::memcpy(&words[2], &from->out, 8);
  std::memcpy(&flags, &from->flags, 4);
  std::memcpy(&to->anchor, &words[0], 8);
  std::memcpy(&to->in, &words[1], 8);
  std::memcpy(&to->out, &words[2], 8);
  std::memcpy(&to->flags, &flags, 4);
}

void CopyRecords(tl::SegmentRecord* to, const tl::SegmentRecord* from, std::int16_t count) {
  if (count == 1)
    CopyRecord(to, from);
  else if (count > 1)
    std::memmove(to, from, sizeof(tl::SegmentRecord) * static_cast<std::size_t>(count));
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
  CopyRecords(segments, path->segments.data() + first, count);
  return tl::kNoError;
}

tl::ResultCode SetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                           const tl::SegmentRecord* segments) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 3, art, first, count, segments)) return fault;
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  if (tl::ResultCode result = CheckRange(*path, first, count, segments)) return result;
  CopyRecords(path->segments.data() + first, segments, count);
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
