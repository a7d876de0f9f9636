// Damaged and extreme documents through the loaded plug-in, in every mode:
// the run must end (no hang), stay clear of undefined behaviour (the sanitize
// preset runs these under AddressSanitizer and UndefinedBehaviorSanitizer) and
// leave a sound document:
//   - an anchor coordinate that was not NaN does not become NaN;
//   - a finite anchor stays finite, and its direction points lie on it;
//   - an anchor that is not finite is left exactly as it was;
//   - segment counts and flag words are kept, art that is not selected is
//     untouched, and each straightened path's tag holds a finite number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "host/core/keyboard.h"
#include "host/document/document.h"
#include "host/suites/preference.h"
#include "tests/support/plugin_test.h"

namespace hardening {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr std::uint32_t kFlags = 0xA11CE5u;

tl::SegmentRecord Curved(tl::RealPoint p) {
  // Direction points off the anchor (where that is finite), so that a missed
  // collapse shows.
  const float dx = std::isfinite(p.x) && std::abs(p.x) < 1e30f ? 3.0f : 0.0f;
  const float dy = std::isfinite(p.y) && std::abs(p.y) < 1e30f ? 2.0f : 0.0f;
  return {p, {p.x - dx, p.y + dy}, {p.x + dx, p.y - dy}, kFlags};
}

tl::ArtHandle AddPath(tl::ArtHandle parent, const std::vector<tl::RealPoint>& anchors, bool closed,
                      bool selected = true) {
  std::vector<tl::SegmentRecord> segments;
  for (const tl::RealPoint& p : anchors) segments.push_back(Curved(p));
  const tl::ArtHandle path = host::AddPath(parent, segments, closed);
  host::SetSelected(path, selected);
  return path;
}

// A zigzag of `count` anchors, each step a little off the horizontal or vertical.
std::vector<tl::RealPoint> Zigzag(std::size_t count) {
  std::vector<tl::RealPoint> anchors;
  float x = 0, y = 0;
  for (std::size_t i = 0; i < count; ++i) {
    anchors.push_back({x, y});
    if (i % 2 == 0) x += 10.0f, y += 0.5f; else x += 0.25f, y += 8.0f;
  }
  return anchors;
}

struct DamagedCase {
  const char* name;
  std::function<void()> build;  // builds the document under the root
  tl::ResultCode expected = tl::kNoError;
  // No axis frame fits in floats: modes 2 and 3 straighten exactly as mode 1
  // does, along the page's axes.
  bool pageAxesOnly = false;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

const DamagedCase kCases[] = {
    {"nan_and_infinite_coordinates",
     [] {
       AddPath(host::DocumentRoot(), {{0, 0}, {10, 1}, {kNaN, 5}, {30, 6}, {kInf, 7}, {50, 8}, {-kInf, kNaN}, {70, 9}},
               true);
       AddPath(host::DocumentRoot(), {{100, 100}, {kNaN, kNaN}, {140, 103}, {141, kInf}, {180, 104}}, false);
       // Direction points that are damaged on finite anchors.
       tl::SegmentRecord segments[] = {Curved({200, 0}), Curved({240, 2}), Curved({238, 40})};
       segments[0].in = {kNaN, kInf};
       segments[1].out = {-kInf, 3};
       host::SetSelected(host::AddPath(host::DocumentRoot(), segments, true), true);
     }},
    {"only_damaged_anchors",
     // Nothing finite to bound: the selection has no centre.
     [] {
       AddPath(host::DocumentRoot(), {{kNaN, kNaN}, {kInf, kInf}, {-kInf, kNaN}}, true);
       AddPath(host::DocumentRoot(), {{kNaN, 1}, {2, kNaN}}, false);
     }},
    {"coordinates_near_the_float_limits",
     [] {
       AddPath(host::DocumentRoot(), {{-kMax, -kMax}, {kMax, -0.99f * kMax}, {kMax, kMax}, {-0.98f * kMax, kMax}},
               true);
       AddPath(host::DocumentRoot(), {{kMax, kMax}, {kMax, 0.999f * kMax}, {0.999f * kMax, 0.998f * kMax}}, false);
     },
     tl::kNoError, true},
    {"a_path_reaching_past_the_turnable_range",
     // Some of its points can be turned 30 degrees within floats, others not.
     [] { AddPath(host::DocumentRoot(), {{0, 0}, {1e38f, 1e35f}, {3e38f, 3.1e38f}, {1e35f, 1e38f}}, true); },
     tl::kNoError, true},
    {"a_small_path_far_out",
     [] {
       AddPath(host::DocumentRoot(), {{3e38f, 3e38f}, {3.0001e38f, 3.00001e38f}, {3.00012e38f, 3.0001e38f}}, true);
     },
     tl::kNoError, true},
    {"tiny_coordinates",
     [] {
       const float d = std::numeric_limits<float>::denorm_min();
       AddPath(host::DocumentRoot(), {{0, 0}, {d, 0}, {d, d}, {0, 2 * d}}, true);
       AddPath(host::DocumentRoot(), {{-0.0f, 0}, {1e-30f, -1e-38f}, {2e-30f, 1e-30f}}, false);
     }},
    {"coincident_anchors_and_zero_length_chords",
     [] {
       AddPath(host::DocumentRoot(), {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, true);
       AddPath(host::DocumentRoot(), {{0, 0}, {0, 0}, {10, 0.5f}, {10, 0.5f}, {10.5f, 9}, {0, 0}}, true);
       AddPath(host::DocumentRoot(), {{-0.0f, 0}, {0, -0.0f}}, false);
     }},
    {"paths_of_32767_segments",
     [] {
       AddPath(host::DocumentRoot(), Zigzag(host::kMaxPathSegments), false);
       AddPath(host::DocumentRoot(), Zigzag(host::kMaxPathSegments), true);
     }},
    {"a_path_one_segment_too_long",
     // The host cannot count it in 16 bits: the run stops with "NESS".
     [] { AddPath(host::DocumentRoot(), Zigzag(host::kMaxPathSegments + 1), false); },
     tl::kTooManySegments},
    {"containers_nested_a_thousand_deep",
     [] {
       tl::ArtHandle parent = host::DocumentRoot();
       for (int depth = 0; depth < 1000; ++depth) {
         parent = host::AddGroup(parent);
         if (depth % 100 == 0) AddPath(parent, {{0, 0}, {40, 1}, {41, 20}}, true);
       }
       const tl::ArtHandle compound = host::AddCompoundPath(parent);
       AddPath(compound, {{0, 0}, {60, 2}, {59, 40}, {1, 39}}, true);
       AddPath(compound, {{10, 10}, {50, 11}, {49, 30}}, true);
       AddPath(parent, {{0, 0}, {30, 1}}, false, false);  // deep and not selected
     }},
};

struct Snapshot {
  std::vector<tl::SegmentRecord> segments;
  bool selected;
};

std::map<tl::ArtHandle, Snapshot> Paths() {
  std::map<tl::ArtHandle, Snapshot> paths;
  for (const tl::ArtHandle art : host::ArtInDocumentOrder()) {
    if (!host::HoldsSegments(host::ArtType(art))) continue;
    const auto segments = host::PathSegments(art);
    paths[art] = {{segments.begin(), segments.end()}, host::IsSelected(art)};
  }
  return paths;
}

bool SameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// The checks listed at the top, for one path; a message naming the first fault.
std::string Judge(tl::ArtHandle path, const Snapshot& before, bool ranToTheEnd) {
  const auto after = host::PathSegments(path);
  if (after.size() != before.segments.size()) return "segment count changed";
  const bool changed = before.selected && before.segments.size() >= 2 && before.segments.size() <= host::kMaxPathSegments;
  // Snapping moves an anchor toward a neighbour, never further than the
  // path's finite anchors lie apart (in whatever frame it snaps in).
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const tl::SegmentRecord& s : before.segments) {
    if (!std::isfinite(s.anchor.x) || !std::isfinite(s.anchor.y)) continue;
    minX = std::min<double>(minX, s.anchor.x), maxX = std::max<double>(maxX, s.anchor.x);
    minY = std::min<double>(minY, s.anchor.y), maxY = std::max<double>(maxY, s.anchor.y);
  }
  const double reach = std::hypot(maxX - minX, maxY - minY);
  for (std::size_t k = 0; k < after.size(); ++k) {
    const tl::SegmentRecord& was = before.segments[k];
    const tl::SegmentRecord& is = after[k];
    const std::string at = "segment " + std::to_string(k) + ": ";
    if (!changed) {
      if (!SameBits(&was, &is, sizeof was)) return at + "changed, though the run does not straighten this path";
      continue;
    }
    if (is.flags != was.flags) return at + "flag word changed";
    if ((!std::isnan(was.anchor.x) && std::isnan(is.anchor.x)) ||
        (!std::isnan(was.anchor.y) && std::isnan(is.anchor.y)))
      return at + "NaN written into an anchor";
    const bool finite = std::isfinite(was.anchor.x) && std::isfinite(was.anchor.y);
    if (finite && !(std::isfinite(is.anchor.x) && std::isfinite(is.anchor.y)))
      return at + "a finite anchor became infinite";
    if (!finite && !SameBits(&was.anchor, &is.anchor, sizeof was.anchor))
      return at + "an anchor that is not finite was moved";
    if (finite) {
      // Turning there and back rounds at the scale of the coordinates.
      const double slack = 1e-5 * (std::abs(double{was.anchor.x}) + std::abs(double{was.anchor.y})) + 1e-3;
      const double moved = std::hypot(double{is.anchor.x} - was.anchor.x, double{is.anchor.y} - was.anchor.y);
      if (moved > reach * 1.0001 + slack)
        return at + "moved " + std::to_string(moved) + ", further than its path reaches (" + std::to_string(reach) + ")";
    }
    if (ranToTheEnd && (!SameBits(&is.in, &is.anchor, sizeof is.in) || !SameBits(&is.out, &is.anchor, sizeof is.out)))
      return at + "a direction point is off its anchor";
  }
  if (changed && ranToTheEnd) {
    const std::optional<host::ArtTag> tag = host::FindArtTag(path, "VOZuvuvIvadiroz");
    if (!tag) return "no axis tag";
    const std::string text(tag->value);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) return "axis tag \"" + text + "\"";
  }
  return {};
}

class DamagedDocument : public tidyline_test::PluginTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedDocument, EveryModeEndsWithASoundDocument) {
  host::SetHostPreference(host::kConstrainAngleKey, 30.0);
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  const tl::FilterHandle filter = FirstFilter();
  ASSERT_NE(filter, nullptr);
  std::vector<tl::SegmentRecord> pageAxesResult;  // every path's segments after mode 1, in document order
  for (tidyline::SnapMode mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    host::ResetDocument();
    GetParam().build();
    const auto before = Paths();

    host::ModifierKeys keys;
    keys.windows = mode == 1;
    keys.shift = mode == 2;
    keys.alt = mode == 3;
    keys.control = mode == 4;
    host::SetModifierKeys(keys);
    ASSERT_EQ(plugin.GetParameters(filter), tl::kNoError);
    host::SetModifierKeys({});
    ASSERT_EQ(plugin.Go(filter), GetParam().expected);

    for (const auto& [path, snapshot] : before) {
      const std::string fault = Judge(path, snapshot, GetParam().expected == tl::kNoError);
      EXPECT_EQ(fault, "") << "path of " << snapshot.segments.size() << " segments";
    }
    std::vector<tl::SegmentRecord> result;
    for (const tl::ArtHandle art : host::ArtInDocumentOrder()) {
      if (!host::HoldsSegments(host::ArtType(art))) continue;
      const auto segments = host::PathSegments(art);
      result.insert(result.end(), segments.begin(), segments.end());
      if (GetParam().pageAxesOnly && mode != 4) {
        ASSERT_TRUE(host::FindArtTag(art, "VOZuvuvIvadiroz").has_value());
        EXPECT_EQ(std::strtod(std::string(host::FindArtTag(art, "VOZuvuvIvadiroz")->value).c_str(), nullptr), 0.0)
            << "the axis tag";
      }
    }
    if (mode == 1) pageAxesResult = result;
    if (GetParam().pageAxesOnly && (mode == 2 || mode == 3)) {
      EXPECT_TRUE(result.size() == pageAxesResult.size() &&
                  SameBits(result.data(), pageAxesResult.data(), result.size() * sizeof(tl::SegmentRecord)))
          << "not straightened along the page's axes";
    }
  }
  EXPECT_EQ(plugin.Shutdown(), tl::kNoError);
}

INSTANTIATE_TEST_SUITE_P(Documents, DamagedDocument, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace hardening
