// An art node keeps a path's segment records and a group's members in the
// same bytes: each must read as empty on a node that has the other, and the
// members must go with the node wherever it is moved, and only once.
#include "svg/art_node.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace tl::svg {
namespace {

ArtNode Path(std::vector<SegmentRecord>& records) {
  ArtNode path;
  path.kind = ArtKind::kPath;
  path.segments = std::span<SegmentRecord>(records);
  return path;
}

ArtNode Group(std::vector<SegmentRecord>& records, int paths) {
  ArtNode group;
  group.SetGroupNames("walls", "wall", "Layer 1");
  for (int i = 0; i < paths; ++i) group.children.push_back(Path(records));
  return group;
}

TEST(ArtNode, SegmentsAndMembersEachReadAsEmptyOnTheOther) {
  std::vector<SegmentRecord> records(3);
  const ArtNode path = Path(records);
  EXPECT_EQ(path.segments.size(), 3u);
  EXPECT_EQ(path.segments.data(), records.data());
  EXPECT_EQ(path.children.size(), 0u);
  EXPECT_EQ(path.children.begin(), path.children.end());
  EXPECT_TRUE(path.group_id().empty());
  EXPECT_TRUE(path.layer().empty());

  const ArtNode group = Group(records, 2);
  ASSERT_EQ(group.children.size(), 2u);
  EXPECT_EQ(group.children[1].segments.size(), 3u);
  EXPECT_TRUE(group.segments.empty());
  EXPECT_EQ(group.segments.data(), nullptr);
  EXPECT_EQ(group.group_id(), "walls");
  EXPECT_EQ(group.layer(), "Layer 1");

  // A group with names and no members yet still holds no segments.
  ArtNode named;
  named.SetGroupOffset(40);
  EXPECT_EQ(named.group_offset(), 40u);
  EXPECT_TRUE(named.segments.empty());
  EXPECT_EQ(named.children.size(), 0u);
}

TEST(ArtNode, MembersGoWithTheNodeWhereverItIsMoved) {
  std::vector<SegmentRecord> records(2);
  std::vector<ArtNode> nodes;
  // The list grows as they come: every node moves, some many times.
  for (int i = 0; i < 100; ++i) nodes.push_back(i % 2 == 0 ? Group(records, i % 5 + 1) : Path(records));
  for (int i = 0; i < 100; ++i) {
    if (i % 2 == 0) {
      ASSERT_EQ(nodes[i].children.size(), static_cast<std::size_t>(i % 5 + 1)) << i;
      EXPECT_EQ(nodes[i].group_id(), "walls");
    } else {
      EXPECT_EQ(nodes[i].segments.data(), records.data()) << i;
    }
  }

  ArtNode moved = std::move(nodes[0]);
  EXPECT_EQ(moved.children.size(), 1u);
  EXPECT_EQ(nodes[0].children.size(), 0u) << "the moved-from node keeps nothing to let go twice";
  nodes[0] = std::move(nodes[2]);  // lets its own (none) go, takes the other's
  EXPECT_EQ(nodes[0].children.size(), 3u);
  moved = std::move(nodes[0]);  // lets its one member go
  EXPECT_EQ(moved.children.size(), 3u);
}

TEST(ArtNode, APathsSegmentsNeverMakeWayForMembers) {
  std::vector<SegmentRecord> records(1);
  ArtNode path = Path(records);
  EXPECT_THROW(path.children.push_back(ArtNode()), std::logic_error);
  EXPECT_EQ(path.segments.size(), 1u);
}

}  // namespace
}  // namespace tl::svg
