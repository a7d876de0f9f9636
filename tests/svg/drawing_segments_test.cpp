// A drawing's segments filled in from its paths on two threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

// A drawing's segments are filled in from its paths as read, on two threads
// where it has many elements, which share them half and half: a path's must
// be those it has when read alone, wherever the halves meet. Drawings of a
// few long paths, of one, of a long path among short ones, and of many short
// paths, some in compound paths and transformed groups.
TEST(DrawingSegments, PathsFilledOnTwoThreadsAreThoseReadAlone) {
  auto path = [](int index, int segments) {
    std::string d = "M" + std::to_string(index) + " 0";
    for (int k = 1; k < segments; ++k) d += " L" + std::to_string(index + k) + " " + std::to_string(k % 7);
    return "<path d='" + d + "'/>";
  };
  struct Case {
    const char* name;
    std::vector<std::string> elements;
  };
  std::vector<Case> cases = {{"three long paths", {path(0, 9000), path(1, 9000), path(2, 9000)}},
                             {"one long path", {path(0, 40000)}},
                             {"a long path among short ones", {path(0, 3), path(1, 30000), path(2, 3), path(3, 3)}},
                             {"many short paths", {}}};
  for (int i = 0; i < 6000; ++i) {
    std::string element = path(i, 3);
    if (i % 5 == 0) element = "<g transform='rotate(" + std::to_string(i % 90) + ")'>" + element + "</g>";
    if (i % 7 == 0) element = "<path d='M0 0 L1 1 L2 0 M" + std::to_string(i) + " 5 L6 6 L7 5 Z'/>";
    cases.back().elements.push_back(element);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    for (const std::string& element : c.elements) body += element;
    auto drawing = Load(Wrap(body));
    ASSERT_NE(drawing, nullptr);
    const std::vector<ArtNode*> paths = Paths(drawing->root());
    std::size_t next = 0;
    for (const std::string& element : c.elements) {
      auto alone = Load(Wrap(element));
      ASSERT_NE(alone, nullptr);
      for (const ArtNode* expected : Paths(alone->root())) {
        ASSERT_LT(next, paths.size());
        const ArtNode& got = *paths[next++];
        ASSERT_EQ(got.segments.size(), expected->segments.size()) << element;
        for (std::size_t k = 0; k < got.segments.size(); ++k) {
          EXPECT_TRUE(SameBits(got.segments[k].anchor, expected->segments[k].anchor)) << element << " " << k;
          EXPECT_TRUE(SameBits(got.segments[k].out, expected->segments[k].out)) << element << " " << k;
        }
        EXPECT_EQ(got.closed, expected->closed) << element;
      }
    }
    EXPECT_EQ(next, paths.size());
  }
}

}  // namespace
}  // namespace tl::svg
