// The compact copy of a drawing's paths as read: whatever goes in comes back
// bit for bit.
#include "svg/compact_subpaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace tl::svg {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

SegmentRecord Corner(float x, float y) { return {{x, y}, {x, y}, {x, y}, 0}; }

bool SameBits(const std::vector<Subpath>& a, const std::vector<Subpath>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].closed != b[i].closed || a[i].segments.size() != b[i].segments.size()) return false;
    if (!a[i].segments.empty() &&
        std::memcmp(a[i].segments.data(), b[i].segments.data(), a[i].segments.size() * sizeof(SegmentRecord)) != 0)
      return false;
  }
  return true;
}

struct Case {
  const char* name;
  std::vector<Subpath> subpaths;
};

// An open run of `n` corners along a slope.
Subpath Polyline(std::size_t n) {
  Subpath sub;
  for (std::size_t i = 0; i < n; ++i) sub.segments.push_back(Corner(static_cast<float>(i), 0.5f * static_cast<float>(i)));
  return sub;
}

TEST(CompactSubpathsTest, ExpandsToExactlyWhatWasKept) {
  // Counts take one byte below 128: a subpath's segment count is kept
  // doubled, with its closed flag.
  const Subpath closed64 = [] {
    Subpath sub = Polyline(64);
    sub.closed = true;
    return sub;
  }();
  const Case cases[] = {
      {"nothing", {}},
      {"an empty subpath", {{{}, false}}},
      {"an open polyline", {{{Corner(0, 0), Corner(10, 0.5f), Corner(10.5f, 12)}, false}}},
      {"a closed curve",
       {{{{{0, 0}, {-1, 2}, {1, -2}, 0}, {{10, 0}, {9, -3}, {11, 3}, 0}, {{5, 8}, {7, 8}, {3, 8}, 0}}, true}}},
      {"one handle off its anchor on each side",
       {{{{{0, 0}, {0, 0}, {4, 1}, 0}, {{10, 0}, {8, 1}, {10, 0}, 0}}, false}}},
      // Compared bit for bit: -0 is not 0, and a NaN handle is kept as it was.
      {"a handle at -0 on an anchor at 0", {{{{{0, 0}, {-0.0f, 0}, {0, -0.0f}, 0}}, false}}},
      {"NaN and infinite points", {{{{{kNaN, 1}, {kNaN, 1}, {std::numeric_limits<float>::infinity(), 1}, 0}}, false}}},
      {"flag words", {{{{{1, 2}, {1, 2}, {1, 2}, 0xC0FFEE17u}, {{3, 4}, {5, 6}, {3, 4}, 1}}, true}}},
      {"a compound path", {{{Corner(0, 0), Corner(1, 0)}, true}, {}, {{Corner(5, 5)}, false}}},
      {"a compound path whose first subpath has handles and flag words",
       {{{{{0, 0}, {-1, 2}, {1, -2}, 7}, {{10, 0}, {10, 0}, {11, 3}, 0}, {{5, 8}, {7, 8}, {5, 8}, 9}}, true},
        {{Corner(5, 5), Corner(6, 6)}, false}}},
      {"63 segments, the most whose count takes one byte", {Polyline(63)}},
      {"64 segments, closed", {closed64}},
      {"20,000 segments, a count of three bytes", {Polyline(20000)}},
      {"128 subpaths", std::vector<Subpath>(128, Polyline(2))},
      {"300 subpaths, one of them closed", [] {
         std::vector<Subpath> many(300, Polyline(3));
         many[299].closed = true;
         return many;
       }()},
  };
  CompactStore store;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompactSubpaths kept;
    kept.Assign(c.subpaths, store);
    EXPECT_EQ(kept.size(), c.subpaths.size());
    EXPECT_TRUE(SameBits(kept.Expand(), c.subpaths));
    // The counts alone, read past every subpath's points.
    std::vector<std::size_t> counts, expected;
    kept.ForEachSegmentCount([&counts](std::size_t n) { counts.push_back(n); });
    for (const Subpath& sub : c.subpaths) expected.push_back(sub.segments.size());
    EXPECT_EQ(counts, expected);
  }
}

TEST(CompactSubpathsTest, AssignReplacesWhatWasKept) {
  CompactStore store;
  CompactSubpaths kept;
  kept.Assign({{{Corner(0, 0), Corner(1, 1)}, true}, {{Corner(2, 2)}, false}}, store);
  const std::vector<Subpath> second{{{{{7, 7}, {6, 6}, {8, 8}, 0}}, false}};
  kept.Assign(second, store);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_TRUE(SameBits(kept.Expand(), second));
}

// Elements of every size side by side in a store's blocks, and in blocks
// written elsewhere and given to it: each keeps its own bytes, whatever was
// kept after it, for as long as the store.
TEST(CompactSubpathsTest, AStoreKeepsEveryElementsBytesApart) {
  std::vector<std::vector<Subpath>> given;
  for (int i = 0; i < 3000; ++i) {
    // Mostly small, some of thousands of segments: more than a block's quarter.
    const int segments = i % 997 == 5 ? 2500 + i : 1 + i % 40;
    Subpath sub;
    for (int k = 0; k < segments; ++k) {
      const float x = static_cast<float>(i), y = static_cast<float>(k);
      sub.segments.push_back(k % 3 == 0 ? Corner(x, y) : SegmentRecord{{x, y}, {x - 1, y}, {x, y + 1}, 0});
    }
    sub.closed = i % 2 == 0;
    given.push_back({sub});
  }
  CompactStore store;
  std::vector<CompactSubpaths> kept(given.size());
  CompactBlock block;
  std::vector<std::size_t> at(given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (i % 5 == 0) {
      at[i] = block.size();
      CompactSubpaths::Append(given[i], block);
    } else {
      kept[i].Assign(given[i], store);
    }
  }
  block.shrink_to_fit();
  for (std::size_t i = 0; i < given.size(); i += 5) kept[i] = CompactSubpaths::View(block.data() + at[i]);
  store.Adopt(std::move(block));
  for (std::size_t i = 0; i < given.size(); ++i) EXPECT_TRUE(SameBits(kept[i].Expand(), given[i])) << i;
}

}  // namespace
}  // namespace tl::svg
