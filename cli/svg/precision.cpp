/*
 * Rounds the coordinates a run changed to a set number of decimals. RoundMovedCoordinates walks
 * the subpaths twice: the first pass collects, per axis, every coordinate bit-equal to the one
 * read at the same subpath, segment and field, and sorts them. The second pass leaves those read
 * values alone, keeps any moved value found among them, and sends the rest through
 * RoundToDecimals, which prints fixed text and reads it back.
 */
#include "svg/precision.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numbers/numbers.h"

namespace tl::svg {

namespace {

// Bits, not ==: -0 and 0 differ here, so a sign flip counts as a move.
bool SameFloat(float a, float b) { return numbers::BitCast<std::uint32_t>(a) == numbers::BitCast<std::uint32_t>(b); }

// The coordinates of one axis that did not move, to look values up in.
struct Untouched {
  std::vector<float> x;
  std::vector<float> y;

  void Sort() {
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
  }
  static bool Holds(const std::vector<float>& values, float v) { return std::binary_search(values.begin(), values.end(), v); }
};

// Lets both passes visit anchor, in and out alike.
constexpr RealPoint SegmentRecord::*kFields[] = {&SegmentRecord::anchor, &SegmentRecord::in, &SegmentRecord::out};

// The point as read at the same place, if the element still has one there.
const RealPoint* ReadAt(const std::vector<Subpath>& read, std::size_t sub, std::size_t seg,
                        RealPoint SegmentRecord::*field) {
  // Segments beyond what was read have nothing to compare with, so their coordinates count as
  // moved.
  if (sub >= read.size() || seg >= read[sub].segments.size()) return nullptr;
  return &(read[sub].segments[seg].*field);
}

}  // namespace

float RoundToDecimals(float value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Fixed notation of a float's double needs at most 39 digits before the point.
  char text[64];
  // Decimals are clamped to 0..12; 1.23456f with 2 decimals prints "1.23", which reads back as the
  // float nearest 1.23.
  const auto printed =
      numbers::FixedText(text, text + sizeof text, static_cast<double>(value), std::clamp(decimals, 0, kMostDecimals));
  float rounded = value;
  if (printed.ec != std::errc{}) return value;
  numbers::FromChars(text, printed.ptr, rounded);
  // -0.001 with 2 decimals reads back as -0; the comparison turns it into +0.
  return rounded == 0 ? 0.0f : rounded;
}

void RoundMovedCoordinates(std::vector<Subpath>& now, const std::vector<Subpath>& read, int decimals) {
  Untouched untouched;
  for (std::size_t i = 0; i < now.size(); ++i) {
    for (std::size_t j = 0; j < now[i].segments.size(); ++j) {
      for (RealPoint SegmentRecord::*field : kFields) {
        const RealPoint p = now[i].segments[j].*field;
        const RealPoint* was = ReadAt(read, i, j, field);
        if (was != nullptr && SameFloat(p.x, was->x)) untouched.x.push_back(p.x);
        if (was != nullptr && SameFloat(p.y, was->y)) untouched.y.push_back(p.y);
      }
    }
  }
  untouched.Sort();
  auto round = [&](float& v, float was, bool known, const std::vector<float>& kept) {
    if (known && SameFloat(v, was)) return;
    // Binary search needs the sort done after the first pass.
    if (!Untouched::Holds(kept, v)) v = RoundToDecimals(v, decimals);
  };
  for (std::size_t i = 0; i < now.size(); ++i) {
    for (std::size_t j = 0; j < now[i].segments.size(); ++j) {
      for (RealPoint SegmentRecord::*field : kFields) {
        RealPoint& p = now[i].segments[j].*field;
        const RealPoint* was = ReadAt(read, i, j, field);
        round(p.x, was != nullptr ? was->x : 0, was != nullptr, untouched.x);
        round(p.y, was != nullptr ? was->y : 0, was != nullptr, untouched.y);
      }
    }
  }
}

}  // namespace tl::svg
