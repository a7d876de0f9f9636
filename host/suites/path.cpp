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

// Runs of records; the plug-in moves one per call, which the operations
// below copy themselves.
void CopyRecords(tl::SegmentRecord* to, const tl::SegmentRecord* from, std::int16_t count) {
  if (count > 0) std::memmove(to, from, sizeof(tl::SegmentRecord) * static_cast<std::size_t>(count));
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

// The plug-in reads and writes one segment per call, two or three times per
// segment of a run, so these two are kept lean: with the instruments off
// their entry points only test them and pass the call on (see below), and
// one record is copied without a library call.
[[gnu::noinline]] tl::ResultCode ReadSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                                              tl::SegmentRecord* segments) {
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  if (tl::ResultCode result = CheckRange(*path, first, count, segments)) return result;
  if (count == 1)
    *segments = path->segments[static_cast<std::size_t>(first)];
  else
    CopyRecords(segments, path->segments.data() + first, count);
  return tl::kNoError;
}

// The plug-in fills the record point by point just before it writes it:
// loads of the same size take their values straight from those stores,
// where wider loads straddling two of them would stall.
#if defined(__GNUC__) && !defined(__clang__)
#define TIDYLINE_POINT_SIZED_LOADS __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define TIDYLINE_POINT_SIZED_LOADS
#endif

TIDYLINE_POINT_SIZED_LOADS inline void CopyPointByPoint(tl::SegmentRecord& to, const tl::SegmentRecord& from) {
  std::uint64_t words[3];
  std::uint32_t flags;
  std::memcpy(&words[0], &from.anchor, 8);
  std::memcpy(&words[1], &from.in, 8);
  std::memcpy(&words[2], &from.out, 8);
  std::memcpy(&flags, &from.flags, 4);
  std::memcpy(&to.anchor, &words[0], 8);
  std::memcpy(&to.in, &words[1], 8);
  std::memcpy(&to.out, &words[2], 8);
  std::memcpy(&to.flags, &flags, 4);
}

TIDYLINE_POINT_SIZED_LOADS [[gnu::noinline]] tl::ResultCode WriteSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                                               const tl::SegmentRecord* segments) {
  tl::ArtObject* path = nullptr;
  if (tl::ResultCode result = FindPath(art, &path)) return result;
  if (tl::ResultCode result = CheckRange(*path, first, count, segments)) return result;
  if (count != 1) {
    CopyRecords(path->segments.data() + first, segments, count);
    return tl::kNoError;
  }
  tl::SegmentRecord& to = path->segments[static_cast<std::size_t>(first)];
  CopyPointByPoint(to, *segments);
  return tl::kNoError;
}

// With the instruments on, the call is logged (and may fail) first.
[[gnu::cold, gnu::noinline]] tl::ResultCode TracedGetSegments(tl::ArtHandle art, std::int16_t first,
                                                              std::int16_t count, tl::SegmentRecord* segments) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 2, art, first, count, segments)) return fault;
  return ReadSegments(art, first, count, segments);
}

[[gnu::cold, gnu::noinline]] tl::ResultCode TracedSetSegments(tl::ArtHandle art, std::int16_t first,
                                                              std::int16_t count, const tl::SegmentRecord* segments) {
  if (tl::ResultCode fault = Trace(Suite::kPath, 3, art, first, count, segments)) return fault;
  return WriteSegments(art, first, count, segments);
}

// The call a run makes most: one record of the path asked about last, with
// the instruments off. Everything that case needs is tested inline, so the
// entry points set up no frame; anything else (another path, a run of
// records, a bad argument, the instruments on) takes the full way above,
// which answers the codes.
inline bool IsOneRecordOfLastPath(tl::ArtHandle art, std::int16_t first, std::int16_t count, const void* records) {
  if (count != 1 || records == nullptr) return false;
  // Never null, and while the instruments are on no path at all.
  const tl::ArtObject* path = detail::gLastFoundPath;
  if (art != path) return false;
  // A negative index, widened with its sign, lands far beyond any path.
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(first)) < path->segments.size();
}

[[gnu::noinline]] tl::ResultCode FullGetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                                                 tl::SegmentRecord* segments) {
  if (gInstrumented) [[unlikely]]
    return TracedGetSegments(art, first, count, segments);
  return ReadSegments(art, first, count, segments);
}

[[gnu::noinline]] tl::ResultCode FullSetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                                                 const tl::SegmentRecord* segments) {
  if (gInstrumented) [[unlikely]]
    return TracedSetSegments(art, first, count, segments);
  return WriteSegments(art, first, count, segments);
}

tl::ResultCode GetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                           tl::SegmentRecord* segments) {
  if (!IsOneRecordOfLastPath(art, first, count, segments)) [[unlikely]]
    return FullGetSegments(art, first, count, segments);
  *segments = art->segments.data()[first];
  return tl::kNoError;
}

// Point by point, as WriteSegments copies one record.
TIDYLINE_POINT_SIZED_LOADS tl::ResultCode SetSegments(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                           const tl::SegmentRecord* segments) {
  if (!IsOneRecordOfLastPath(art, first, count, segments)) [[unlikely]]
    return FullSetSegments(art, first, count, segments);
  CopyPointByPoint(art->segments.data()[first], *segments);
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
